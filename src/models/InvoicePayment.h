#pragma once

#include "models/AgreedServerBase.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <QDateTime>

#include <optional>

class Invoice;

/// One payment received for an invoice, in the invoice's currency.
class InvoicePayment : public Model<InvoicePayment>, public AgreedBaseRecord<InvoicePayment> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        QUuid invoiceId = {};
        Decimal amount = {};
        QDateTime paidAt = {};
        std::optional<QString> paymentMethod = std::nullopt;
        std::optional<QString> notes = std::nullopt;
        Invoice *invoice = nullptr;
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        QString serverBase = {};
        std::optional<bool> needsSync = std::nullopt;
    };

    static std::shared_ptr<InvoicePayment> make(Values values);
    static const Entity &entity();

    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const QUuid &invoiceId() const { return m_invoiceId; }
    void setInvoiceId(const QUuid &id) { assignSynced(m_invoiceId, id); }
    const Decimal &amount() const { return m_amount; }
    void setAmount(const Decimal &value) { assignSynced(m_amount, value); }
    const QDateTime &paidAt() const { return m_paidAt; }
    void setPaidAt(const QDateTime &at) { assignSynced(m_paidAt, at); }
    const std::optional<QString> &paymentMethod() const { return m_paymentMethod.get(); }
    void setPaymentMethod(const std::optional<QString> &method)
    {
        if (m_paymentMethod.get() != method)
            assignSynced(m_paymentMethod, SharedValue<std::optional<QString>>(method));
    }
    const std::optional<QString> &notes() const { return m_notes; }
    void setNotes(const std::optional<QString> &notes) { assignSynced(m_notes, notes); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    /// The members of its base the payment makes from its own values: every synced field, in the form of
    /// a pulled row's base.
    static QString baseMembers(const InvoicePayment &payment);
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }

    Invoice *invoice() const;
    void setInvoice(Invoice *invoice);

private:
    friend class AgreedBaseRecord<InvoicePayment>;

    void didDecode() override;

    /// First, into the padding at the end of the base.
    bool m_needsSync = false;
    std::optional<QUuid> m_supabaseId;
    QUuid m_invoiceId;
    Decimal m_amount;
    QDateTime m_paidAt;
    /// A few methods, each held once for the thousands of payments made with it.
    SharedValue<std::optional<QString>> m_paymentMethod;
    std::optional<QString> m_notes;
    QDateTime m_updatedAt;
    AgreedServerBase<InvoicePayment> m_serverBase;
    ToOne<Invoice> m_invoice;
};
