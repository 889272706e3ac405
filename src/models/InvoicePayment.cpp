#include "models/InvoicePayment.h"

#include "models/Invoice.h"
#include "platform/foundation/JsonText.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;
using AgreedBaseText::idValue;
using AgreedBaseText::textValue;
using AgreedBaseText::timeValue;

const Entity &InvoicePayment::entity()
{
    static const Entity entity
        = EntityBuilder<InvoicePayment>(u"InvoicePayment"_s)
              .attribute(u"supabaseId"_s, &InvoicePayment::m_supabaseId)
              .attribute(u"invoiceId"_s, &InvoicePayment::m_invoiceId)
              .attribute(u"amount"_s, &InvoicePayment::m_amount)
              .attribute(u"paidAt"_s, &InvoicePayment::m_paidAt)
              .attribute(u"paymentMethod"_s, &InvoicePayment::m_paymentMethod)
              .attribute(u"notes"_s, &InvoicePayment::m_notes)
              .attribute(u"updatedAt"_s, &InvoicePayment::m_updatedAt)
              .attribute<ServerBaseText>(
                  u"serverBase"_s, &InvoicePayment::storedServerBase, &InvoicePayment::readServerBase)
              .attribute(u"needsSync"_s, &InvoicePayment::m_needsSync, {.defaultValue = false})
              .toOne(u"invoice"_s, &InvoicePayment::m_invoice)
              .build();
    return entity;
}

std::shared_ptr<InvoicePayment> InvoicePayment::make(Values values)
{
    auto payment = std::make_shared<InvoicePayment>();
    payment->setId(values.id);
    payment->m_supabaseId = values.supabaseId;
    payment->m_invoiceId = values.invoiceId;
    payment->m_amount = values.amount;
    payment->m_paidAt = values.paidAt;
    payment->m_paymentMethod = SharedValue<std::optional<QString>>(values.paymentMethod);
    payment->m_notes = std::move(values.notes);
    payment->m_updatedAt = values.updatedAt.value_or(QDateTime::currentDateTimeUtc());
    payment->m_needsSync = values.needsSync.value_or(!payment->m_supabaseId);
    payment->m_serverBase = AgreedServerBase<InvoicePayment>::of(ServerBaseText(values.serverBase), *payment);
    payment->setInvoice(values.invoice);
    return payment;
}

void InvoicePayment::didDecode()
{
    // The base was read before the values it may be made from.
    m_serverBase.settle(*this);
}

QString InvoicePayment::baseMembers(const InvoicePayment &payment)
{
    QString text;
    text.reserve(320);
    text += u'{';
    JsonText::appendMember(text, u"invoice_id"_s, idValue(payment.invoiceId()));
    JsonText::appendMember(text, u"amount"_s, payment.amount().toString());
    JsonText::appendMember(text, u"paid_at"_s, timeValue(payment.paidAt()));
    JsonText::appendMember(text, u"payment_method"_s, textValue(payment.paymentMethod()));
    JsonText::appendMember(text, u"notes"_s, textValue(payment.notes()));
    return text;
}

Invoice *InvoicePayment::invoice() const
{
    return m_invoice.get();
}

void InvoicePayment::setInvoice(Invoice *invoice)
{
    setToOne(m_invoice, invoice);
}
