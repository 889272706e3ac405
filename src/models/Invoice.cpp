#include "models/Invoice.h"

#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "platform/foundation/JsonText.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;
using AgreedBaseText::idValue;
using AgreedBaseText::textValue;
using AgreedBaseText::timeValue;

const Entity &Invoice::entity()
{
    static const Entity entity
        = EntityBuilder<Invoice>(u"Invoice"_s)
              .attribute(u"supabaseId"_s, &Invoice::m_supabaseId)
              .attribute(u"workspaceId"_s, &Invoice::m_shared, &InvoiceSharedFields::workspaceId)
              .attribute(u"invoiceNumber"_s, &Invoice::m_invoiceNumber)
              .attribute(u"status"_s, &Invoice::m_shared, &InvoiceSharedFields::status)
              .attribute(u"issuedAt"_s, &Invoice::m_issuedAt)
              .attribute(u"dueAt"_s, &Invoice::m_dueAt)
              .attribute(u"notes"_s, &Invoice::m_sparse, &InvoiceSparseFields::notes)
              .attribute(u"subtotal"_s, &Invoice::m_subtotal)
              .attribute(u"taxRate"_s, &Invoice::m_taxRate)
              .attribute(u"taxAmount"_s, &Invoice::m_taxAmount)
              .attribute(u"total"_s, &Invoice::m_total)
              .attribute(u"currency"_s, &Invoice::m_shared, &InvoiceSharedFields::currency)
              .attribute(u"invoicePrefix"_s, &Invoice::m_shared, &InvoiceSharedFields::invoicePrefix)
              .attribute(u"clientSupabaseId"_s, &Invoice::m_clientSupabaseId)
              .attribute(u"createdAt"_s, &Invoice::m_createdAt)
              .attribute(u"updatedAt"_s, &Invoice::m_updatedAt)
              .attribute<ServerBaseText>(
                  u"serverBase"_s, &Invoice::storedServerBase, &Invoice::readServerBase)
              .attribute(u"fieldChangeTimes"_s, &Invoice::m_sparse, &InvoiceSparseFields::fieldChangeTimes)
              .attribute(u"needsSync"_s, &Invoice::m_needsSync, {.defaultValue = false})
              .toMany(u"lineItems"_s, &Invoice::m_lineItems, u"invoice"_s, DeleteRule::Cascade)
              .toMany(u"payments"_s, &Invoice::m_payments, u"invoice"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

std::shared_ptr<Invoice> Invoice::make(Values values)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto invoice = std::make_shared<Invoice>();
    invoice->setId(values.id);
    invoice->m_supabaseId = values.supabaseId;
    invoice->m_shared = SharedValue<InvoiceSharedFields>({values.workspaceId, std::move(values.status),
        std::move(values.currency), std::move(values.invoicePrefix)});
    invoice->m_invoiceNumber = std::move(values.invoiceNumber);
    invoice->m_issuedAt = values.issuedAt;
    invoice->m_dueAt = values.dueAt;
    if (values.notes)
        invoice->m_sparse
            = std::make_unique<InvoiceSparseFields>(InvoiceSparseFields {std::move(values.notes), {}});
    invoice->m_subtotal = values.subtotal;
    invoice->m_taxRate = values.taxRate;
    invoice->m_taxAmount = values.taxAmount;
    invoice->m_total = values.total;
    invoice->m_clientSupabaseId = values.clientSupabaseId;
    invoice->m_createdAt = values.createdAt.value_or(now);
    invoice->m_updatedAt = values.updatedAt.value_or(now);
    invoice->m_needsSync = values.needsSync.value_or(!invoice->m_supabaseId);
    invoice->m_serverBase = AgreedServerBase<Invoice>::of(ServerBaseText(values.serverBase), *invoice);
    return invoice;
}

const InvoiceSparseFields &Invoice::noSparseFields()
{
    static const InvoiceSparseFields none;
    return none;
}

void Invoice::didDecode()
{
    // A rollback decodes the fields of its part too: one that is empty again lets the part go.
    if (m_sparse && *m_sparse == noSparseFields())
        m_sparse.reset();
    // The base was read before the values it may be made from.
    m_serverBase.settle(*this);
}

QString Invoice::baseMembers(const Invoice &invoice)
{
    QString text;
    text.reserve(512);
    text += u'{';
    JsonText::appendMember(text, u"workspace_id"_s, idValue(invoice.workspaceId()));
    JsonText::appendMember(text, u"client_id"_s, idValue(invoice.clientSupabaseId()));
    JsonText::appendMember(text, u"invoice_number"_s, invoice.invoiceNumber());
    JsonText::appendMember(text, u"status"_s, invoice.status());
    JsonText::appendMember(text, u"issued_at"_s, timeValue(invoice.issuedAt()));
    JsonText::appendMember(text, u"due_at"_s, timeValue(invoice.dueAt()));
    JsonText::appendMember(text, u"notes"_s, textValue(invoice.notes()));
    JsonText::appendMember(text, u"subtotal"_s, invoice.subtotal().toString());
    JsonText::appendMember(text, u"tax_rate"_s, invoice.taxRate().toString());
    JsonText::appendMember(text, u"tax_amount"_s, invoice.taxAmount().toString());
    JsonText::appendMember(text, u"total"_s, invoice.total().toString());
    JsonText::appendMember(text, u"currency"_s, invoice.currency());
    JsonText::appendMember(text, u"invoice_prefix"_s, invoice.invoicePrefix());
    return text;
}

InvoiceStatus Invoice::invoiceStatus() const
{
    return invoiceStatusFromRaw(status()).value_or(InvoiceStatus::Draft);
}

bool Invoice::isOverdue(const QDateTime &now) const
{
    return status() == u"sent"_s && m_dueAt < now;
}

Decimal Invoice::amountPaid() const
{
    Decimal sum;
    for (const InvoicePayment *payment : m_payments)
        sum += payment->amount();
    return sum;
}
