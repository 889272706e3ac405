#include "sync/invoices/RemoteInvoice.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;
using namespace RemotePayloadJson;

namespace {

Decimal requiredDecimal(const RemoteRowReader &row, const QString &key)
{
    const std::optional<Decimal> value = row.optionalDecimal(key);
    if (!value)
        throw RemoteDecodingError(u"Missing key \"%1\""_s.arg(key));
    return *value;
}

} // namespace

RemoteInvoice RemoteInvoice::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteInvoice invoice;
    invoice.id = row.uuid(u"id"_s);
    invoice.workspaceId = row.uuid(u"workspace_id"_s);
    invoice.clientId = row.uuid(u"client_id"_s);
    invoice.invoiceNumber = row.text(u"invoice_number"_s);
    invoice.status = row.text(u"status"_s);
    invoice.issuedAt = row.optionalTimestamp(u"issued_at"_s);
    invoice.dueAt = row.optionalTimestamp(u"due_at"_s);
    invoice.notes = row.optionalText(u"notes"_s);
    invoice.subtotal = requiredDecimal(row, u"subtotal"_s);
    invoice.taxRate = requiredDecimal(row, u"tax_rate"_s);
    invoice.taxAmount = requiredDecimal(row, u"tax_amount"_s);
    invoice.total = requiredDecimal(row, u"total"_s);
    invoice.currency = row.text(u"currency"_s);
    invoice.invoicePrefix = row.text(u"invoice_prefix"_s);
    invoice.createdAt = row.timestamp(u"created_at"_s);
    invoice.updatedAt = row.timestamp(u"updated_at"_s);
    invoice.changedAt = row.optionalTimestamp(u"changed_at"_s);
    invoice.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return invoice;
}

QJsonObject RemoteInvoiceInsertPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"id"_s, uuid(id));
    json.insert(u"workspace_id"_s, uuid(workspaceId));
    json.insert(u"client_id"_s, uuid(clientId));
    json.insert(u"invoice_number"_s, invoiceNumber);
    json.insert(u"status"_s, status);
    json.insert(u"issued_at"_s, timestamp(issuedAt));
    json.insert(u"due_at"_s, timestamp(dueAt));
    putWhenSet(json, u"notes"_s, notes, RemotePayloadJson::text);
    json.insert(u"subtotal"_s, decimal(subtotal));
    json.insert(u"tax_rate"_s, decimal(taxRate));
    json.insert(u"tax_amount"_s, decimal(taxAmount));
    json.insert(u"total"_s, decimal(total));
    json.insert(u"currency"_s, currency);
    json.insert(u"invoice_prefix"_s, invoicePrefix);
    putWhenSet(json, u"changed_at"_s, changedAt, timestamp);
    return json;
}

QJsonObject RemoteInvoiceUpdatePayload::toJson() const
{
    QJsonObject json;
    json.insert(u"client_id"_s, uuid(clientId));
    json.insert(u"invoice_number"_s, invoiceNumber);
    json.insert(u"status"_s, status);
    json.insert(u"issued_at"_s, timestamp(issuedAt));
    json.insert(u"due_at"_s, timestamp(dueAt));
    putOrNull(json, u"notes"_s, notes, RemotePayloadJson::text);
    json.insert(u"subtotal"_s, decimal(subtotal));
    json.insert(u"tax_rate"_s, decimal(taxRate));
    json.insert(u"tax_amount"_s, decimal(taxAmount));
    json.insert(u"total"_s, decimal(total));
    json.insert(u"currency"_s, currency);
    json.insert(u"invoice_prefix"_s, invoicePrefix);
    putWhenSet(json, u"changed_at"_s, changedAt, timestamp);
    return json;
}

RemoteInvoiceLineItem RemoteInvoiceLineItem::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteInvoiceLineItem line;
    line.id = row.uuid(u"id"_s);
    line.invoiceId = row.uuid(u"invoice_id"_s);
    line.description = row.text(u"description"_s);
    line.quantity = requiredDecimal(row, u"quantity"_s);
    line.rate = requiredDecimal(row, u"rate"_s);
    line.amount = requiredDecimal(row, u"amount"_s);
    line.timeEntryId = row.optionalUuid(u"time_entry_id"_s);
    line.projectName = row.optionalText(u"project_name"_s);
    line.createdAt = row.timestamp(u"created_at"_s);
    line.updatedAt = row.optionalTimestamp(u"updated_at"_s).value_or(line.createdAt);
    line.changedAt = row.optionalTimestamp(u"changed_at"_s);
    line.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return line;
}

QJsonObject RemoteInvoiceLineItemInsertPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"id"_s, uuid(id));
    json.insert(u"invoice_id"_s, uuid(invoiceId));
    json.insert(u"description"_s, description);
    json.insert(u"quantity"_s, decimal(quantity));
    json.insert(u"rate"_s, decimal(rate));
    json.insert(u"amount"_s, decimal(amount));
    putWhenSet(json, u"time_entry_id"_s, timeEntryId, uuid);
    putWhenSet(json, u"project_name"_s, projectName, RemotePayloadJson::text);
    putWhenSet(json, u"changed_at"_s, changedAt, timestamp);
    return json;
}

RemoteInvoicePayment RemoteInvoicePayment::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteInvoicePayment payment;
    payment.id = row.uuid(u"id"_s);
    payment.invoiceId = row.uuid(u"invoice_id"_s);
    payment.amount = requiredDecimal(row, u"amount"_s);
    payment.paidAt = row.timestamp(u"paid_at"_s);
    payment.paymentMethod = row.optionalText(u"payment_method"_s);
    payment.notes = row.optionalText(u"notes"_s);
    payment.createdAt = row.timestamp(u"created_at"_s);
    payment.updatedAt = row.optionalTimestamp(u"updated_at"_s).value_or(payment.createdAt);
    payment.changedAt = row.optionalTimestamp(u"changed_at"_s);
    return payment;
}

QJsonObject RemoteInvoicePaymentInsertPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"id"_s, uuid(id));
    json.insert(u"invoice_id"_s, uuid(invoiceId));
    json.insert(u"amount"_s, decimal(amount));
    json.insert(u"paid_at"_s, timestamp(paidAt));
    putWhenSet(json, u"payment_method"_s, paymentMethod, RemotePayloadJson::text);
    putWhenSet(json, u"notes"_s, notes, RemotePayloadJson::text);
    putWhenSet(json, u"changed_at"_s, changedAt, timestamp);
    return json;
}

QJsonObject RemoteTimeEntryBillingUpdatePayload::toJson() const
{
    QJsonObject json;
    json.insert(u"billing_status"_s, billingStatus);
    putWhenSet(json, u"invoice_id"_s, invoiceId, uuid);
    return json;
}
