#pragma once

#include "models/AgreedServerBase.h"
#include "models/InvoiceStatus.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <tuple>

class InvoiceLineItem;
class InvoicePayment;

/// The texts most invoices leave empty, held apart and only while one is set.
struct InvoiceSparseFields {
    std::optional<QString> notes;
    QString fieldChangeTimes;
    bool operator==(const InvoiceSparseFields &) const = default;
};

/// The values that thousands of invoices hold alike, held once for all that share them.
struct InvoiceSharedFields {
    std::optional<QUuid> workspaceId;
    QString status;
    QString currency;
    QString invoicePrefix;
    bool operator==(const InvoiceSharedFields &) const = default;
    bool operator<(const InvoiceSharedFields &other) const
    {
        return std::tie(workspaceId, status, currency, invoicePrefix)
            < std::tie(other.workspaceId, other.status, other.currency, other.invoicePrefix);
    }
};

/// One invoice with its lines and payments (deleting it deletes them). Amounts are in `currency` and
/// stored as their writer computed them; the tax rate is a fraction (0.085 is 8.5 %). Synced like the
/// taxonomy: the server values last agreed on are its base, local changes keep it pending.
class Invoice : public Model<Invoice>, public AgreedBaseRecord<Invoice> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        /// The workspace it was made in; it is written there whatever workspace is current later.
        std::optional<QUuid> workspaceId = std::nullopt;
        QString invoiceNumber = {};
        QString status = rawValue(InvoiceStatus::Draft);
        QDateTime issuedAt = {};
        QDateTime dueAt = {};
        std::optional<QString> notes = std::nullopt;
        Decimal subtotal = {};
        Decimal taxRate = {};
        Decimal taxAmount = {};
        Decimal total = {};
        QString currency = QStringLiteral("USD");
        QString invoicePrefix = QStringLiteral("INV-");
        std::optional<QUuid> clientSupabaseId = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        QString serverBase = {};
        /// Left out: pending exactly when the invoice has no backend row yet.
        std::optional<bool> needsSync = std::nullopt;
    };

    static std::shared_ptr<Invoice> make(Values values);
    static const Entity &entity();

    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_shared.get().workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id)
    {
        assignShared(&InvoiceSharedFields::workspaceId, id);
    }
    /// The number without its prefix; empty (or blank) while the invoice is not numbered.
    const QString &invoiceNumber() const { return m_invoiceNumber; }
    void setInvoiceNumber(const QString &number) { assignSynced(m_invoiceNumber, number); }
    /// Raw text; any text a row brings is kept.
    const QString &status() const { return m_shared.get().status; }
    void setStatus(const QString &status) { assignShared(&InvoiceSharedFields::status, status); }
    const QDateTime &issuedAt() const { return m_issuedAt; }
    void setIssuedAt(const QDateTime &at) { assignSynced(m_issuedAt, at); }
    const QDateTime &dueAt() const { return m_dueAt; }
    void setDueAt(const QDateTime &at) { assignSynced(m_dueAt, at); }
    const std::optional<QString> &notes() const { return sparse().notes; }
    void setNotes(const std::optional<QString> &notes)
    {
        assignSparse(&InvoiceSparseFields::notes, notes, true);
    }
    const Decimal &subtotal() const { return m_subtotal; }
    void setSubtotal(const Decimal &value) { assignSynced(m_subtotal, value); }
    const Decimal &taxRate() const { return m_taxRate; }
    void setTaxRate(const Decimal &value) { assignSynced(m_taxRate, value); }
    const Decimal &taxAmount() const { return m_taxAmount; }
    void setTaxAmount(const Decimal &value) { assignSynced(m_taxAmount, value); }
    const Decimal &total() const { return m_total; }
    void setTotal(const Decimal &value) { assignSynced(m_total, value); }
    const QString &currency() const { return m_shared.get().currency; }
    void setCurrency(const QString &currency) { assignShared(&InvoiceSharedFields::currency, currency); }
    const QString &invoicePrefix() const { return m_shared.get().invoicePrefix; }
    void setInvoicePrefix(const QString &prefix)
    {
        assignShared(&InvoiceSharedFields::invoicePrefix, prefix);
    }
    const std::optional<QUuid> &clientSupabaseId() const { return m_clientSupabaseId; }
    void setClientSupabaseId(const std::optional<QUuid> &id) { assignSynced(m_clientSupabaseId, id); }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &at) { assign(m_createdAt, at); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    /// The members of its base the invoice makes from its own values: every synced field, in the form of
    /// a pulled row's base.
    static QString baseMembers(const Invoice &invoice);
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    const QString &fieldChangeTimes() const { return sparse().fieldChangeTimes; }
    void setFieldChangeTimes(const QString &times)
    {
        assignSparse(&InvoiceSparseFields::fieldChangeTimes, times);
    }
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }

    const ToMany<InvoiceLineItem> &lineItems() const { return m_lineItems; }
    const ToMany<InvoicePayment> &payments() const { return m_payments; }

    /// `sent` and `paid` as such; every other text reads as a draft.
    InvoiceStatus invoiceStatus() const;
    /// Stored status exactly "sent" and due strictly before `now`; payments play no part.
    bool isOverdue(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    /// The sum of every payment, not capped at the total.
    Decimal amountPaid() const;

private:
    friend class AgreedBaseRecord<Invoice>;

    /// For setters of the fields held apart: creates their part only for a value that is not empty.
    template <typename V>
    void assignSparse(
        V InvoiceSparseFields::*member, const std::type_identity_t<V> &value, bool synced = false)
    {
        if (sparse().*member == value)
            return;
        if (!m_sparse)
            m_sparse = std::make_unique<InvoiceSparseFields>();
        if (synced)
            assignSynced((*m_sparse).*member, value);
        else
            assign((*m_sparse).*member, value);
    }
    /// For setters of the shared fields, all synced: the invoice moves to the shared value with the
    /// new field.
    template <typename V>
    void assignShared(V InvoiceSharedFields::*member, const std::type_identity_t<V> &value)
    {
        if (m_shared.get().*member == value)
            return;
        InvoiceSharedFields next = m_shared.get();
        next.*member = value;
        assignSynced(m_shared, SharedValue<InvoiceSharedFields>(next));
    }
    const InvoiceSparseFields &sparse() const { return m_sparse ? *m_sparse : noSparseFields(); }
    static const InvoiceSparseFields &noSparseFields();
    void didDecode() override;

    /// First, into the padding at the end of the base.
    bool m_needsSync = false;
    std::optional<QUuid> m_supabaseId;
    SharedValue<InvoiceSharedFields> m_shared;
    QString m_invoiceNumber;
    QDateTime m_issuedAt;
    QDateTime m_dueAt;
    Decimal m_subtotal;
    Decimal m_taxRate;
    Decimal m_taxAmount;
    Decimal m_total;
    std::optional<QUuid> m_clientSupabaseId;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    AgreedServerBase<Invoice> m_serverBase;
    std::unique_ptr<InvoiceSparseFields> m_sparse;
    ToMany<InvoiceLineItem> m_lineItems;
    ToMany<InvoicePayment> m_payments;
};
