#pragma once

#include "invoices/InvoiceEntryListModel.h"
#include "invoices/NewInvoiceSave.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Client;
class Clock;
class ModelContext;
class Settings;
class TimeEntry;
class WorkspaceInvoiceSettings;
class WorkspaceInvoiceSettingsSyncService;

/// The signed-in user and the current workspace, read at each use.
struct InvoiceSheetSession {
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> userId;
};

/// The new-invoice sheet: a client, the signed-in user's finished unbilled time of that client (one
/// by one, all, or a quick range; one line each or combined), lines typed by hand, the invoice's
/// details and totals, and the save of the draft. Nothing reaches the store before Save.
class NewInvoiceSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its presenter")
    Q_PROPERTY(QVariantList clientOptions READ clientOptions NOTIFY changed)
    Q_PROPERTY(
        QString selectedClientId READ selectedClientIdText WRITE setSelectedClientIdText NOTIFY changed)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY changed)
    Q_PROPERTY(QObject *entries READ entries CONSTANT)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY changed)
    Q_PROPERTY(bool combine READ combine WRITE setCombine NOTIFY changed)
    Q_PROPERTY(
        QString combinedDescription READ combinedDescription WRITE setCombinedDescription NOTIFY changed)
    Q_PROPERTY(QVariantList manualLines READ manualLineRows NOTIFY changed)
    /// What the lines' rows are made from: a count that changes only when a line is added or removed,
    /// so typing in a line keeps its row (and the field's focus).
    Q_PROPERTY(int manualLineCount READ manualLineCount NOTIFY changed)
    Q_PROPERTY(QString nextNumberText READ nextNumberText NOTIFY changed)
    Q_PROPERTY(QDate issuedDate READ issuedDate WRITE setIssuedDate NOTIFY changed)
    Q_PROPERTY(QDate dueDate READ dueDate WRITE setDueDate NOTIFY changed)
    Q_PROPERTY(QString taxRateText READ taxRateText NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(bool showsTax READ showsTax NOTIFY changed)
    Q_PROPERTY(QString taxLabel READ taxLabel NOTIFY changed)
    Q_PROPERTY(QString taxAmountText READ taxAmountText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        const Settings *settings = nullptr;
        const Clock *clock = nullptr;
        std::function<InvoiceSheetSession()> session;
        /// Asked once when the store has no settings for the workspace; may be absent.
        WorkspaceInvoiceSettingsSyncService *settingsSync = nullptr;
        /// Runs after a saved draft: the program uploads the entries it marked invoiced.
        std::function<void()> afterSave;
        QLocale locale = QLocale();
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    NewInvoiceSheetModel(
        const Dependencies &dependencies, Client *preselectedClient, QObject *parent = nullptr);

    QVariantList clientOptions() const;
    QString selectedClientIdText() const;
    void setSelectedClientIdText(const QString &id);
    bool hasClient() const { return selectedClient() != nullptr; }
    QObject *entries() { return &m_entries; }
    bool hasEntries() const { return !m_unbilled.isEmpty(); }
    QString selectAllTitle() const;
    bool combine() const { return m_combine; }
    void setCombine(bool combine);
    const QString &combinedDescription() const { return m_combinedDescription; }
    void setCombinedDescription(const QString &text);
    QVariantList manualLineRows() const;
    const QList<ManualLineItemEntry> &manualLines() const { return m_manualLines; }
    int manualLineCount() const { return int(m_manualLines.size()); }
    QString nextNumberText() const;
    QDate issuedDate() const;
    void setIssuedDate(const QDate &date);
    QDate dueDate() const;
    void setDueDate(const QDate &date);
    QString taxRateText() const;
    const QString &notes() const { return m_notes; }
    void setNotes(const QString &notes);
    QString subtotalText() const { return money(subtotal()); }
    bool showsTax() const { return m_taxRate > Decimal(0); }
    QString taxLabel() const;
    QString taxAmountText() const { return money(taxAmount()); }
    QString totalText() const { return money(total()); }
    bool canSave() const { return !m_isSaving && lineItemCount() > 0; }
    bool isSaving() const { return m_isSaving; }
    const QString &saveError() const { return m_saveError; }

    // Derived values.
    Client *selectedClient() const;
    QList<TimeEntry *> selectedTimeEntries() const;
    Decimal subtotal() const;
    Decimal taxAmount() const { return subtotal() * (m_taxRate / Decimal(100)); }
    Decimal total() const { return subtotal() + taxAmount(); }
    int lineItemCount() const { return int(selectedTimeEntries().size() + m_manualLines.size()); }
    QString invoiceCurrency() const;
    QString displayCurrencySymbol() const;
    const Decimal &taxRate() const { return m_taxRate; }
    const QDateTime &issuedAt() const { return m_issuedAt; }
    const QDateTime &dueAt() const { return m_dueAt; }
    const QString &invoicePrefix() const { return m_invoicePrefix; }
    const QList<QUuid> &unbilledEntryIds() const { return m_unbilled; }
    const QSet<QUuid> &includedEntryIds() const { return m_included; }

    Q_INVOKABLE void setEntryIncluded(const QString &entryId, bool included);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void selectThisMonth();
    Q_INVOKABLE void selectPreviousMonth();
    Q_INVOKABLE void selectPreviousFifteenDays();
    Q_INVOKABLE void addManualLine();
    Q_INVOKABLE void removeManualLine(const QString &lineId);
    Q_INVOKABLE void setManualDescription(const QString &lineId, const QString &text);
    /// The typed number in the locale's form; text that is no number keeps the value; below 0 is 0.
    Q_INVOKABLE void commitManualQuantity(const QString &lineId, const QString &text);
    Q_INVOKABLE void commitManualRate(const QString &lineId, const QString &text);
    Q_INVOKABLE void commitTaxRate(const QString &text);
    /// Saves the draft; on success the sheet is finished.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    /// Saved or cancelled: the presenter closes the sheet.
    void finished();

private:
    void initializeDefaults();
    void applyDefaults(const WorkspaceInvoiceSettings *settings);
    void refreshUnbilledTimeEntries();
    void updateRows();
    InvoiceEntryRow describeEntry(const QUuid &id) const;
    void selectWithin(const QDateTime &start, const QDateTime &end);
    QString money(const Decimal &value) const;
    WorkspaceInvoiceSettings *workspaceSettings() const;
    QDateTime now() const;
    template <typename F> void editManualLine(const QString &lineId, F &&edit);

    Dependencies m_deps;
    std::optional<QUuid> m_selectedClientId;
    QString m_invoicePrefix = QStringLiteral("INV-");
    QDateTime m_issuedAt;
    QDateTime m_dueAt;
    QString m_notes;
    Decimal m_taxRate;
    QSet<QUuid> m_included;
    bool m_combine = false;
    QString m_combinedDescription = QStringLiteral("Professional services");
    QList<ManualLineItemEntry> m_manualLines;
    bool m_isSaving = false;
    QString m_saveError;
    bool m_defaultsTouched = false;
    QList<QUuid> m_unbilled;
    InvoiceEntryListModel m_entries;
};
