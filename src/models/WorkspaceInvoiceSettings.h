#pragma once

#include "models/ServerBaseText.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

class ModelContext;

/// The invoice defaults of one workspace: the sender's block, currency, terms, tax (a fraction),
/// numbering and logo. `showCompanyName` stays on this device; the rest syncs with the workspace's
/// backend row, merged field by field against the values last agreed on.
class WorkspaceInvoiceSettings : public Model<WorkspaceInvoiceSettings> {
public:
    struct Values {
        std::optional<QUuid> workspaceId = std::nullopt;
        QString companyName = {};
        QString companyAddress = {};
        QString bankDetails = {};
        QString defaultCurrency = QStringLiteral("USD");
        qint64 defaultPaymentDays = 30;
        qint64 nextInvoiceNumber = 1;
        QString invoicePrefix = QStringLiteral("INV-");
        std::optional<QString> logoUrl = std::nullopt;
        Decimal taxRate = {};
        std::optional<QString> stripeConnectedAccountId = std::nullopt;
        bool showCompanyName = true;
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        QString serverBase = {};
        /// Left out: not pending (a new defaults row is not pushed until someone edits it).
        bool needsSync = false;
    };

    static std::shared_ptr<WorkspaceInvoiceSettings> make(Values values);
    static const Entity &entity();

    /// The settings of the workspace: the first stored row naming it; with no workspace, the first
    /// row naming none. Nothing when there is none.
    static WorkspaceInvoiceSettings *forWorkspace(
        const ModelContext &context, const std::optional<QUuid> &workspaceId);
    /// The folder logos for invoices are kept in ("InvoiceLogos" under the app's data folder).
    static QString logoFolder();
    /// The logo file to draw: only an existing file inside `folder` (links resolved), so a row written
    /// elsewhere cannot put another local file into a PDF. Nothing for any other path.
    static std::optional<QString> logoPathWithin(
        const std::optional<QString> &logoUrl, const QString &folder);
    std::optional<QString> logoPath() const { return logoPathWithin(m_logoUrl, logoFolder()); }

    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { assign(m_workspaceId, id); }
    const QString &companyName() const { return m_companyName; }
    void setCompanyName(const QString &value) { assign(m_companyName, value); }
    const QString &companyAddress() const { return m_companyAddress; }
    void setCompanyAddress(const QString &value) { assign(m_companyAddress, value); }
    const QString &bankDetails() const { return m_bankDetails; }
    void setBankDetails(const QString &value) { assign(m_bankDetails, value); }
    const QString &defaultCurrency() const { return m_defaultCurrency; }
    void setDefaultCurrency(const QString &value) { assign(m_defaultCurrency, value); }
    qint64 defaultPaymentDays() const { return m_defaultPaymentDays; }
    void setDefaultPaymentDays(qint64 days) { assign(m_defaultPaymentDays, days); }
    qint64 nextInvoiceNumber() const { return m_nextInvoiceNumber; }
    void setNextInvoiceNumber(qint64 number) { assign(m_nextInvoiceNumber, number); }
    const QString &invoicePrefix() const { return m_invoicePrefix; }
    void setInvoicePrefix(const QString &value) { assign(m_invoicePrefix, value); }
    /// As stored: read the file through logoPath().
    const std::optional<QString> &logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const std::optional<QString> &value) { assign(m_logoUrl, value); }
    const Decimal &taxRate() const { return m_taxRate; }
    void setTaxRate(const Decimal &value) { assign(m_taxRate, value); }
    const std::optional<QString> &stripeConnectedAccountId() const { return m_stripeConnectedAccountId; }
    void setStripeConnectedAccountId(const std::optional<QString> &value)
    {
        assign(m_stripeConnectedAccountId, value);
    }
    bool showCompanyName() const { return m_showCompanyName; }
    void setShowCompanyName(bool show) { assign(m_showCompanyName, show); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    QString serverBase() const { return m_serverBase.text(); }
    bool hasServerBase() const { return !m_serverBase.isEmpty(); }
    void setServerBase(const QString &base) { assign(m_serverBase, base); }
    /// The base as held, for a merge that compares and replaces it without making its text.
    const ServerBaseText &heldServerBase() const { return m_serverBase; }
    void setHeldServerBase(const ServerBaseText &base) { assign(m_serverBase, base); }
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    const QString &fieldChangeTimes() const { return m_fieldChangeTimes; }
    void setFieldChangeTimes(const QString &times) { assign(m_fieldChangeTimes, times); }
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }

private:
    std::optional<QUuid> m_workspaceId;
    QString m_companyName;
    QString m_companyAddress;
    QString m_bankDetails;
    QString m_defaultCurrency;
    qint64 m_defaultPaymentDays = 30;
    qint64 m_nextInvoiceNumber = 1;
    QString m_invoicePrefix;
    std::optional<QString> m_logoUrl;
    Decimal m_taxRate;
    std::optional<QString> m_stripeConnectedAccountId;
    bool m_showCompanyName = true;
    QDateTime m_updatedAt;
    ServerBaseText m_serverBase;
    QString m_fieldChangeTimes;
    bool m_needsSync = false;
};
