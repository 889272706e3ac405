#pragma once

#include "models/AgreedServerBase.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/SharedText.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

class Invoice;

/// The texts most lines leave empty, held apart and only while one is set: an agency holds tens of
/// thousands of lines.
struct InvoiceLineItemSparseFields {
    /// The ids of the entries a combined line bills, joined by commas.
    QString coveredTimeEntryIds;
    QString fieldChangeTimes;
    bool operator==(const InvoiceLineItemSparseFields &) const = default;
};

/// One billed line of an invoice: a description, quantity × rate = amount, and the time it bills.
class InvoiceLineItem : public Model<InvoiceLineItem>, public AgreedBaseRecord<InvoiceLineItem> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        /// The owning invoice's local id until written with it; its backend id after.
        QUuid invoiceId = {};
        QString lineItemDescription = {};
        Decimal quantity = {};
        Decimal rate = {};
        Decimal amount = {};
        /// The one time entry this line bills.
        std::optional<QUuid> timeEntrySupabaseId = std::nullopt;
        std::optional<QString> projectName = std::nullopt;
        /// The entries a combined line bills: kept here only (the backend row names none).
        QList<QUuid> coveredTimeEntryIds = {};
        Invoice *invoice = nullptr;
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        QString serverBase = {};
        std::optional<bool> needsSync = std::nullopt;
    };

    static std::shared_ptr<InvoiceLineItem> make(Values values);
    static const Entity &entity();

    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const QUuid &invoiceId() const { return m_invoiceId; }
    void setInvoiceId(const QUuid &id) { assignSynced(m_invoiceId, id); }
    const QString &lineItemDescription() const { return m_lineItemDescription; }
    void setLineItemDescription(const QString &text)
    {
        assignSynced(m_lineItemDescription, SharedText::shared(text));
    }
    const Decimal &quantity() const { return m_quantity; }
    void setQuantity(const Decimal &value) { assignSynced(m_quantity, value); }
    const Decimal &rate() const { return m_rate; }
    void setRate(const Decimal &value) { assignSynced(m_rate, value); }
    const Decimal &amount() const { return m_amount; }
    void setAmount(const Decimal &value) { assignSynced(m_amount, value); }
    const std::optional<QUuid> &timeEntrySupabaseId() const { return m_timeEntrySupabaseId; }
    void setTimeEntrySupabaseId(const std::optional<QUuid> &id) { assignSynced(m_timeEntrySupabaseId, id); }
    const std::optional<QString> &projectName() const { return m_projectName.get(); }
    void setProjectName(const std::optional<QString> &name)
    {
        if (m_projectName.get() != name)
            assignSynced(m_projectName, SharedValue<std::optional<QString>>(name));
    }
    QList<QUuid> coveredTimeEntryIds() const;
    void setCoveredTimeEntryIds(const QList<QUuid> &ids);
    /// The entry it bills, else the entries it covers.
    QList<QUuid> billedTimeEntryIds() const;
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    /// The members of its base the line makes from its own values: every synced field, in the form of
    /// a pulled row's base.
    static QString baseMembers(const InvoiceLineItem &line);
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    const QString &fieldChangeTimes() const { return sparse().fieldChangeTimes; }
    void setFieldChangeTimes(const QString &times)
    {
        assignSparse(&InvoiceLineItemSparseFields::fieldChangeTimes, times);
    }
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }

    Invoice *invoice() const;
    void setInvoice(Invoice *invoice);

private:
    friend class AgreedBaseRecord<InvoiceLineItem>;

    /// For setters of the fields held apart: creates their part only for a value that is not empty.
    void assignSparse(QString InvoiceLineItemSparseFields::*member, const QString &value);
    const InvoiceLineItemSparseFields &sparse() const { return m_sparse ? *m_sparse : noSparseFields(); }
    static const InvoiceLineItemSparseFields &noSparseFields();
    void didDecode() override;

    // Ordered to leave no padding: the flag goes into the base's, the ids side by side.
    bool m_needsSync = false;
    std::optional<QUuid> m_supabaseId;
    std::optional<QUuid> m_timeEntrySupabaseId;
    QUuid m_invoiceId;
    QString m_lineItemDescription;
    Decimal m_quantity;
    Decimal m_rate;
    Decimal m_amount;
    /// The names of the workspace's projects, each held once for all the lines that name it.
    SharedValue<std::optional<QString>> m_projectName;
    QDateTime m_updatedAt;
    AgreedServerBase<InvoiceLineItem> m_serverBase;
    std::unique_ptr<InvoiceLineItemSparseFields> m_sparse;
    ToOne<Invoice> m_invoice;
};
