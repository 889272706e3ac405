#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "platform/foundation/Decimal.h"

#include <stdexcept>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

HttpResponse invoicePayPage(int status, const QString &body)
{
    const QString html
        = u"<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Invoice payment</title>"
          "<style>body{font-family:sans-serif;max-width:28rem;margin:4rem auto;color:#1a1c1f}"
          "p.note{color:#6b737a}</style></head>\n<body>\n"_s
        + body + u"</body></html>\n"_s;
    return {status,
        {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"},
            {"Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
            {"X-Frame-Options", "DENY"}, {"Referrer-Policy", "no-referrer"}},
        html.toUtf8()};
}

Decimal storedDecimal(const QVariant &value)
{
    return Decimal::fromString(value.toString()).value_or(Decimal());
}

} // namespace

// "invoice-pay": the page a pay button on an invoice PDF opens. No token (a client opens it from the
// PDF): it names the invoice and what is still due, and says that nothing is charged here.
void invoicePay(FunctionCall &call, HttpResponder responder)
{
    static const QRegularExpression path(u"^/functions/v1/invoice-pay/([0-9A-Fa-f-]{36})$"_s);
    const QRegularExpressionMatch match = path.match(call.request.path);
    if (call.request.method != "GET" || !match.hasMatch()) {
        responder.send(invoicePayPage(404, u"<h1>Invoice not found</h1>\n"_s));
        return;
    }
    const QString id = match.captured(1).toLower();
    const SqlRows invoice = call.db.query(
        u"SELECT invoice_prefix, invoice_number, total, currency FROM invoices WHERE lower(id) = ?"_s, {id});
    if (invoice.rows.isEmpty()) {
        responder.send(invoicePayPage(404, u"<h1>Invoice not found</h1>\n"_s));
        return;
    }
    const QVariantList &row = invoice.rows.first();
    const QString number
        = row.at(1).toString().isEmpty() ? u"Draft"_s : row.at(0).toString() + row.at(1).toString();
    Decimal due;
    try {
        due = storedDecimal(row.at(2));
        for (const QVariantList &payment :
            call.db.query(u"SELECT amount FROM invoice_payments WHERE lower(invoice_id) = ?"_s, {id}).rows)
            due -= storedDecimal(payment.at(0));
    } catch (const std::overflow_error &) {
        // Only amounts stored before the money range held can get here.
        responder.send(invoicePayPage(422,
            u"<h1>Invoice %1</h1>\n<p>The amount due cannot be shown: its amounts are too large.</p>\n"_s.arg(
                number.toHtmlEscaped())));
        return;
    }
    responder.send(invoicePayPage(200,
        u"<h1>Invoice %1</h1>\n<p>Amount due: %2 %3</p>\n"
        "<p class=\"note\">This is the local stand-in of the payment page: no payment is taken here.</p>\n"_s
            .arg(number.toHtmlEscaped(), due.toString(2), row.at(3).toString().toHtmlEscaped())));
}

} // namespace localbackend
