#include "sync/invoices/InvoiceFields.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

const QJsonValue invoiceNull(QJsonValue::Null);

QJsonValue invoiceId(const std::optional<QUuid> &value)
{
    return value ? QJsonValue(UuidText::lower(*value)) : invoiceNull;
}

QJsonValue invoiceText(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : invoiceNull;
}

QJsonValue invoiceMoney(const Decimal &value)
{
    return QJsonValue(value.toString());
}

QJsonValue invoiceTime(const std::optional<QDateTime> &value)
{
    return value && value->isValid() ? QJsonValue(Iso8601::withMilliseconds(*value)) : invoiceNull;
}

} // namespace

namespace InvoiceFields {

const TaxonomyFieldList<Invoice, RemoteInvoice> &invoices()
{
    using I = Invoice;
    using R = RemoteInvoice;
    static const TaxonomyFieldList<I, R> fields {
        {u"workspace_id"_s, [](const I &i) { return invoiceId(i.workspaceId()); },
            [](const R &r) { return invoiceId(r.workspaceId); },
            [](I &i, const R &r) { i.setWorkspaceId(r.workspaceId); }},
        {u"client_id"_s, [](const I &i) { return invoiceId(i.clientSupabaseId()); },
            [](const R &r) { return invoiceId(r.clientId); },
            [](I &i, const R &r) { i.setClientSupabaseId(r.clientId); }},
        {u"invoice_number"_s, [](const I &i) { return QJsonValue(i.invoiceNumber()); },
            [](const R &r) { return QJsonValue(r.invoiceNumber); },
            [](I &i, const R &r) { i.setInvoiceNumber(r.invoiceNumber); }},
        {u"status"_s, [](const I &i) { return QJsonValue(i.status()); },
            [](const R &r) { return QJsonValue(r.status); }, [](I &i, const R &r) { i.setStatus(r.status); }},
        // A row without a date leaves the local one as it is.
        {u"issued_at"_s, [](const I &i) { return invoiceTime(i.issuedAt()); },
            [](const R &r) { return invoiceTime(r.issuedAt); },
            [](I &i, const R &r) {
                if (r.issuedAt)
                    i.setIssuedAt(*r.issuedAt);
            }},
        {u"due_at"_s, [](const I &i) { return invoiceTime(i.dueAt()); },
            [](const R &r) { return invoiceTime(r.dueAt); },
            [](I &i, const R &r) {
                if (r.dueAt)
                    i.setDueAt(*r.dueAt);
            }},
        {u"notes"_s, [](const I &i) { return invoiceText(i.notes()); },
            [](const R &r) { return invoiceText(r.notes); }, [](I &i, const R &r) { i.setNotes(r.notes); }},
        {u"subtotal"_s, [](const I &i) { return invoiceMoney(i.subtotal()); },
            [](const R &r) { return invoiceMoney(r.subtotal); },
            [](I &i, const R &r) { i.setSubtotal(r.subtotal); }},
        {u"tax_rate"_s, [](const I &i) { return invoiceMoney(i.taxRate()); },
            [](const R &r) { return invoiceMoney(r.taxRate); },
            [](I &i, const R &r) { i.setTaxRate(r.taxRate); }},
        {u"tax_amount"_s, [](const I &i) { return invoiceMoney(i.taxAmount()); },
            [](const R &r) { return invoiceMoney(r.taxAmount); },
            [](I &i, const R &r) { i.setTaxAmount(r.taxAmount); }},
        {u"total"_s, [](const I &i) { return invoiceMoney(i.total()); },
            [](const R &r) { return invoiceMoney(r.total); }, [](I &i, const R &r) { i.setTotal(r.total); }},
        {u"currency"_s, [](const I &i) { return QJsonValue(i.currency()); },
            [](const R &r) { return QJsonValue(r.currency); },
            [](I &i, const R &r) { i.setCurrency(r.currency); }},
        {u"invoice_prefix"_s, [](const I &i) { return QJsonValue(i.invoicePrefix()); },
            [](const R &r) { return QJsonValue(r.invoicePrefix); },
            [](I &i, const R &r) { i.setInvoicePrefix(r.invoicePrefix); }},
    };
    return fields;
}

const TaxonomyFieldList<InvoiceLineItem, RemoteInvoiceLineItem> &lineItems()
{
    using L = InvoiceLineItem;
    using R = RemoteInvoiceLineItem;
    static const TaxonomyFieldList<L, R> fields {
        {u"invoice_id"_s, [](const L &l) { return invoiceId(l.invoiceId()); },
            [](const R &r) { return invoiceId(r.invoiceId); },
            [](L &l, const R &r) { l.setInvoiceId(r.invoiceId); }},
        {u"description"_s, [](const L &l) { return QJsonValue(l.lineItemDescription()); },
            [](const R &r) { return QJsonValue(r.description); },
            [](L &l, const R &r) { l.setLineItemDescription(r.description); }},
        {u"quantity"_s, [](const L &l) { return invoiceMoney(l.quantity()); },
            [](const R &r) { return invoiceMoney(r.quantity); },
            [](L &l, const R &r) { l.setQuantity(r.quantity); }},
        {u"rate"_s, [](const L &l) { return invoiceMoney(l.rate()); },
            [](const R &r) { return invoiceMoney(r.rate); }, [](L &l, const R &r) { l.setRate(r.rate); }},
        {u"amount"_s, [](const L &l) { return invoiceMoney(l.amount()); },
            [](const R &r) { return invoiceMoney(r.amount); },
            [](L &l, const R &r) { l.setAmount(r.amount); }},
        {u"time_entry_id"_s, [](const L &l) { return invoiceId(l.timeEntrySupabaseId()); },
            [](const R &r) { return invoiceId(r.timeEntryId); },
            [](L &l, const R &r) { l.setTimeEntrySupabaseId(r.timeEntryId); }},
        {u"project_name"_s, [](const L &l) { return invoiceText(l.projectName()); },
            [](const R &r) { return invoiceText(r.projectName); },
            [](L &l, const R &r) { l.setProjectName(r.projectName); }},
    };
    return fields;
}

const TaxonomyFieldList<InvoicePayment, RemoteInvoicePayment> &payments()
{
    using P = InvoicePayment;
    using R = RemoteInvoicePayment;
    static const TaxonomyFieldList<P, R> fields {
        {u"invoice_id"_s, [](const P &p) { return invoiceId(p.invoiceId()); },
            [](const R &r) { return invoiceId(r.invoiceId); },
            [](P &p, const R &r) { p.setInvoiceId(r.invoiceId); }},
        {u"amount"_s, [](const P &p) { return invoiceMoney(p.amount()); },
            [](const R &r) { return invoiceMoney(r.amount); },
            [](P &p, const R &r) { p.setAmount(r.amount); }},
        {u"paid_at"_s, [](const P &p) { return invoiceTime(p.paidAt()); },
            [](const R &r) { return invoiceTime(r.paidAt); },
            [](P &p, const R &r) { p.setPaidAt(r.paidAt); }},
        {u"payment_method"_s, [](const P &p) { return invoiceText(p.paymentMethod()); },
            [](const R &r) { return invoiceText(r.paymentMethod); },
            [](P &p, const R &r) { p.setPaymentMethod(r.paymentMethod); }},
        {u"notes"_s, [](const P &p) { return invoiceText(p.notes()); },
            [](const R &r) { return invoiceText(r.notes); }, [](P &p, const R &r) { p.setNotes(r.notes); }},
    };
    return fields;
}

const TaxonomyFieldList<WorkspaceInvoiceSettings, RemoteWorkspaceInvoiceSettings> &settings()
{
    using S = WorkspaceInvoiceSettings;
    using R = RemoteWorkspaceInvoiceSettings;
    static const TaxonomyFieldList<S, R> fields {
        {u"company_name"_s, [](const S &s) { return QJsonValue(s.companyName()); },
            [](const R &r) { return QJsonValue(r.companyName.value_or(QString())); },
            [](S &s, const R &r) { s.setCompanyName(r.companyName.value_or(QString())); }},
        {u"company_address"_s, [](const S &s) { return QJsonValue(s.companyAddress()); },
            [](const R &r) { return QJsonValue(r.companyAddress.value_or(QString())); },
            [](S &s, const R &r) { s.setCompanyAddress(r.companyAddress.value_or(QString())); }},
        {u"bank_details"_s, [](const S &s) { return QJsonValue(s.bankDetails()); },
            [](const R &r) { return QJsonValue(r.bankDetails.value_or(QString())); },
            [](S &s, const R &r) { s.setBankDetails(r.bankDetails.value_or(QString())); }},
        {u"default_currency"_s, [](const S &s) { return QJsonValue(s.defaultCurrency()); },
            [](const R &r) { return QJsonValue(r.defaultCurrency); },
            [](S &s, const R &r) { s.setDefaultCurrency(r.defaultCurrency); }},
        {u"default_payment_days"_s, [](const S &s) { return QJsonValue(s.defaultPaymentDays()); },
            [](const R &r) { return QJsonValue(r.defaultPaymentDays); },
            [](S &s, const R &r) { s.setDefaultPaymentDays(r.defaultPaymentDays); }},
        {u"next_invoice_number"_s, [](const S &s) { return QJsonValue(s.nextInvoiceNumber()); },
            [](const R &r) { return QJsonValue(r.nextInvoiceNumber); },
            [](S &s, const R &r) { s.setNextInvoiceNumber(r.nextInvoiceNumber); }},
        {u"invoice_prefix"_s, [](const S &s) { return QJsonValue(s.invoicePrefix()); },
            [](const R &r) { return QJsonValue(r.invoicePrefix); },
            [](S &s, const R &r) { s.setInvoicePrefix(r.invoicePrefix); }},
        {u"logo_url"_s, [](const S &s) { return invoiceText(s.logoUrl()); },
            [](const R &r) { return invoiceText(r.logoUrl); },
            [](S &s, const R &r) { s.setLogoUrl(r.logoUrl); }},
        {u"tax_rate"_s, [](const S &s) { return invoiceMoney(s.taxRate()); },
            [](const R &r) { return invoiceMoney(r.taxRate); },
            [](S &s, const R &r) { s.setTaxRate(r.taxRate); }},
    };
    return fields;
}

} // namespace InvoiceFields
