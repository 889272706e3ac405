#include "invoices/views/detail/InvoiceDisplay.h"

#include "models/Client.h"
#include "models/Invoice.h"
#include "money/CurrencySymbols.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace InvoiceDisplay {

QString formatAmount(const Decimal &value)
{
    // A balance overpaid by a fraction of a cent reads 0.00, not -0.00.
    const Decimal cents = value.rounded(2, RoundingMode::HalfEven);
    const QString text = (cents.isZero() ? Decimal() : cents).toString(2, RoundingMode::HalfEven);
    return text.isEmpty() ? u"0.00"_s : text;
}

QString money(const Decimal &value, const QString &currency)
{
    return CurrencySymbols::symbol(currency) + formatAmount(value);
}

QString displayNumber(const Invoice &invoice)
{
    if (invoice.invoiceNumber().isEmpty())
        return u"Draft — unnumbered"_s;
    return invoice.invoicePrefix() + invoice.invoiceNumber();
}

Client *clientOf(
    const Invoice &invoice, const QList<Client *> &clients, const std::optional<QUuid> &workspaceId)
{
    const std::optional<QUuid> &wanted = invoice.clientSupabaseId();
    if (!wanted)
        return nullptr;
    for (Client *client : clients) {
        if (client->supabaseId() == wanted && client->belongsToWorkspace(workspaceId))
            return client;
    }
    return nullptr;
}

QString clientName(const Client *client)
{
    return client ? client->name() : u"Unknown Client"_s;
}

bool clientHasEmail(const Client *client)
{
    return client && client->email() && !client->email()->trimmed().isEmpty();
}

QString statusLabel(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::Draft:
        return u"Draft"_s;
    case InvoiceStatus::Sent:
        return u"Sent"_s;
    case InvoiceStatus::Paid:
        return u"Paid"_s;
    }
    return u"Draft"_s;
}

QString badgeLabel(InvoiceStatus status, bool overdue)
{
    return overdue ? u"Overdue"_s : statusLabel(status);
}

QString badgeTone(InvoiceStatus status, bool overdue)
{
    return overdue ? u"overdue"_s : rawValue(status);
}

QString taxLabel(const Decimal &taxRate)
{
    return u"Tax ("_s + formatAmount(taxRate * Decimal(100)) + u"%)"_s;
}

QString deleteMessage(const Invoice &invoice)
{
    // An invoice gets its number only when it leaves the draft stage: name it instead of leaving a gap.
    const bool unnumbered = invoice.invoiceNumber().trimmed().isEmpty();
    if (invoice.invoiceStatus() == InvoiceStatus::Sent) {
        return u"This invoice has already been sent to the client via email. Deleting it will remove it "
               "from your records. Are you sure you want to delete "_s
            + (unnumbered ? u"it"_s : invoice.invoiceNumber()) + u"?"_s;
    }
    if (unnumbered) {
        return invoice.invoiceStatus() == InvoiceStatus::Draft
            ? u"Are you sure you want to delete this draft? This cannot be undone."_s
            : u"Are you sure you want to delete this invoice? This cannot be undone."_s;
    }
    return u"Are you sure you want to delete invoice "_s + invoice.invoiceNumber()
        + u"? This cannot be undone."_s;
}

QString statusChangeMessage(InvoiceStatus current, const std::optional<InvoiceStatus> &target)
{
    if (!target)
        return u"Confirm status change?"_s;
    return u"Change invoice status from "_s + statusLabel(current) + u" to "_s + statusLabel(*target)
        + u"?"_s;
}

std::optional<QString> paymentLink(const QString &backendBaseUrl,
    const std::optional<QString> &connectedAccountId, const std::optional<QUuid> &invoiceRowId)
{
    if (!connectedAccountId || connectedAccountId->trimmed().isEmpty() || !invoiceRowId)
        return std::nullopt;
    QString base = backendBaseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/functions/v1/invoice-pay/"_s + UuidText::lower(*invoiceRowId);
}

} // namespace InvoiceDisplay
