#include "invoices/pdf/InvoicePdfInput.h"

#include "invoices/InvoiceLineOrder.h"
#include "invoices/pdf/InvoicePdfFonts.h"
#include "platform/foundation/DateText.h"

#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/WorkspaceInvoiceSettings.h"

using namespace Qt::StringLiterals;

InvoicePdfInput InvoicePdfInput::take(const Invoice &invoice, const WorkspaceInvoiceSettings &settings,
    const Client *client, const std::optional<QUrl> &paymentLink, const QDateTime &now, const QLocale &locale)
{
    // The faces are registered here, on the main thread, before any worker draws with them.
    InvoicePdfFonts::ensureLoaded();
    InvoicePdfInput input;
    input.invoicePrefix = invoice.invoicePrefix();
    input.invoiceNumber = invoice.invoiceNumber();
    input.status = invoice.status();
    input.isOverdue = invoice.isOverdue(now);
    input.issuedText = mediumDate(invoice.issuedAt(), locale);
    input.dueText = mediumDate(invoice.dueAt(), locale);
    input.notes = invoice.notes();
    input.subtotal = invoice.subtotal();
    input.taxRate = invoice.taxRate();
    input.taxAmount = invoice.taxAmount();
    input.total = invoice.total();
    input.amountPaid = invoice.amountPaid();
    input.currency = invoice.currency();
    for (const InvoiceLineItem *line : InvoiceLineOrder::lines(invoice)) {
        input.lines.append({line->id(), line->lineItemDescription(), line->quantity(), line->rate(),
            line->amount(), line->projectName()});
    }
    input.logoPath = settings.logoPath();
    input.showCompanyName = settings.showCompanyName();
    input.companyName = settings.companyName();
    input.companyAddress = settings.companyAddress();
    input.bankDetails = settings.bankDetails();
    if (client)
        input.client = InvoicePdfClient {client->name(), client->email()};
    input.paymentLink = paymentLink;
    return input;
}

QString InvoicePdfInput::mediumDate(const QDateTime &at, const QLocale &locale)
{
    if (!at.isValid())
        return {};
    return DateText::date(at.toLocalTime(), DateText::Style::Abbreviated, locale);
}
