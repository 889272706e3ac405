#include "clients/views/ClientInvoiceActivity.h"

#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"
#include "platform/foundation/DateText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString activityDot = u" \u00B7 "_s;

QString activityDate(const QDateTime &at, const QLocale &locale, const QTimeZone &zone)
{
    return at.isValid() ? DateText::date(at.toTimeZone(zone), DateText::Style::Abbreviated, locale)
                        : QString();
}

/// Two decimals, the integer digits grouped as the locale groups them.
QString activityNumber(const Decimal &amount, const QLocale &locale)
{
    const Decimal cents = amount.rounded(2);
    const QString plain = cents.abs().toString(2);
    const qsizetype point = plain.indexOf(u'.');
    bool fits = false;
    const qlonglong whole = plain.left(point).toLongLong(&fits);
    if (point < 0 || !fits)
        return amount.toString();
    const QString text = locale.toString(whole) + locale.decimalPoint() + plain.mid(point + 1);
    return cents.isNegative() ? locale.negativeSign() + text : text;
}

bool isSentStatus(const Invoice &invoice)
{
    return invoice.status() == u"sent"_s;
}

} // namespace

QVariantMap ClientInvoiceRow::toVariant() const
{
    return {{u"invoiceId"_s, invoiceId.toString(QUuid::WithoutBraces)}, {u"backendId"_s, backendId},
        {u"number"_s, number}, {u"statusText"_s, statusText}, {u"statusTone"_s, statusTone},
        {u"subtitle"_s, subtitle}, {u"amountText"_s, amountText}, {u"isOverdue"_s, isOverdue},
        {u"canSendReminder"_s, canSendReminder}, {u"isSending"_s, isSending}, {u"buttonText"_s, buttonText},
        {u"buttonToolTip"_s, buttonToolTip}, {u"showsHistory"_s, showsHistory},
        {u"historyEmptyText"_s, historyEmptyText}, {u"reminders"_s, reminders}};
}

namespace ClientInvoiceActivity {

QString currencyPrefix(const QString &code)
{
    static const QHash<QString, QString> prefixes {{u"USD"_s, u"$"_s}, {u"EUR"_s, u"€"_s}, {u"GBP"_s, u"£"_s},
        {u"JPY"_s, u"¥"_s}, {u"AUD"_s, u"A$"_s}, {u"CAD"_s, u"C$"_s}, {u"CHF"_s, u"CHF "_s},
        {u"SEK"_s, u"kr "_s}, {u"NOK"_s, u"kr "_s}, {u"DKK"_s, u"kr "_s}, {u"NZD"_s, u"NZ$"_s}};
    return prefixes.value(code, code + u' ');
}

QString displayNumber(const Invoice &invoice)
{
    return invoice.invoiceNumber().isEmpty() ? u"Draft"_s : invoice.invoicePrefix() + invoice.invoiceNumber();
}

int daysPastDue(const Invoice &invoice, const QDateTime &now, const QTimeZone &zone)
{
    if (!invoice.isOverdue(now))
        return 0;
    const QDateTime due = invoice.dueAt().toTimeZone(zone);
    qint64 days = due.date().daysTo(now.toTimeZone(zone).date());
    // Whole days only: a due time later in the day than now's is one day short.
    while (days > 0 && due.addDays(days) > now)
        --days;
    return days < 1 ? 0 : int(days);
}

std::pair<QString, QString> statusBadge(const Invoice &invoice, const QDateTime &now)
{
    if (isSentStatus(invoice))
        return invoice.isOverdue(now) ? std::pair(u"Overdue"_s, u"red"_s) : std::pair(u"Sent"_s, u"blue"_s);
    if (invoice.status() == u"paid"_s)
        return {u"Paid"_s, u"green"_s};
    return {u"Draft"_s, u"secondary"_s};
}

QString subtitle(
    const Invoice &invoice, bool isOverdue, int daysPastDue, const QLocale &locale, const QTimeZone &zone)
{
    if (isSentStatus(invoice) && isOverdue) {
        return u"Due "_s + activityDate(invoice.dueAt(), locale, zone) + activityDot
            + QString::number(daysPastDue) + (daysPastDue == 1 ? u" day"_s : u" days"_s) + u" past due"_s;
    }
    if (isSentStatus(invoice)) {
        return u"Sent "_s + activityDate(invoice.issuedAt(), locale, zone) + activityDot + u"due "_s
            + activityDate(invoice.dueAt(), locale, zone);
    }
    if (invoice.status() == u"paid"_s) {
        QDateTime latest;
        for (const InvoicePayment *payment : invoice.payments()) {
            if (!latest.isValid() || payment->paidAt() > latest)
                latest = payment->paidAt();
        }
        return latest.isValid() ? u"Paid "_s + activityDate(latest, locale, zone) : u"Paid"_s;
    }
    return u"Issued "_s + activityDate(invoice.issuedAt(), locale, zone) + activityDot + u"not yet sent"_s;
}

QString amountText(const Invoice &invoice, const QLocale &locale)
{
    return currencyPrefix(invoice.currency()) + activityNumber(invoice.total(), locale);
}

bool canSendReminder(const Invoice &invoice, const Client &client)
{
    return invoice.supabaseId() && client.email() && !client.email()->isEmpty()
        && invoice.status() != u"paid"_s;
}

std::vector<const Invoice *> sortedByIssue(std::vector<const Invoice *> invoices)
{
    std::stable_sort(invoices.begin(), invoices.end(),
        [](const Invoice *a, const Invoice *b) { return a->issuedAt() > b->issuedAt(); });
    return invoices;
}

int overdueCount(const std::vector<const Invoice *> &invoices, const QDateTime &now)
{
    return int(std::count_if(
        invoices.cbegin(), invoices.cend(), [&](const Invoice *invoice) { return invoice->isOverdue(now); }));
}

QHash<QUuid, QList<ReminderEntry>> remindersByInvoice(const QList<ReminderEntry> &log)
{
    QHash<QUuid, QList<ReminderEntry>> grouped;
    for (const ReminderEntry &entry : log)
        grouped[entry.invoiceId].append(entry);
    return grouped;
}

QVariantList reminderRows(const QList<ReminderEntry> &entries, const QLocale &locale, const QTimeZone &zone)
{
    QVariantList rows;
    for (const ReminderEntry &entry : entries) {
        rows.append(QVariantMap {
            {u"sentText"_s,
                DateText::dateAndTime(entry.sentAt.toTimeZone(zone), DateText::Style::Abbreviated, locale)},
            {u"recipientText"_s, u"→ "_s + entry.recipientEmail},
            {u"daysText"_s, u"· %1d past due"_s.arg(entry.daysPastDue)}});
    }
    return rows;
}

QList<ClientInvoiceRow> rows(const RowInputs &inputs)
{
    QList<ClientInvoiceRow> result;
    if (!inputs.client)
        return result;
    const QHash<QUuid, QList<ReminderEntry>> byInvoice = remindersByInvoice(inputs.log);
    for (const Invoice *invoice : sortedByIssue(inputs.invoices)) {
        ClientInvoiceRow row;
        row.invoiceId = invoice->id();
        if (invoice->supabaseId())
            row.backendId = invoice->supabaseId()->toString(QUuid::WithoutBraces);
        row.number = displayNumber(*invoice);
        std::tie(row.statusText, row.statusTone) = statusBadge(*invoice, inputs.now);
        row.isOverdue = invoice->isOverdue(inputs.now);
        const int days = daysPastDue(*invoice, inputs.now, inputs.zone);
        row.subtitle = subtitle(*invoice, row.isOverdue, days, inputs.locale, inputs.zone);
        row.amountText = amountText(*invoice, inputs.locale);
        const QList<ReminderEntry> reminders
            = invoice->supabaseId() ? byInvoice.value(*invoice->supabaseId()) : QList<ReminderEntry>();
        row.canSendReminder = canSendReminder(*invoice, *inputs.client);
        row.isSending = invoice->supabaseId() && inputs.inFlight.contains(*invoice->supabaseId());
        row.buttonText = reminders.isEmpty() ? u"Send reminder"_s : u"Send another"_s;
        row.buttonToolTip = row.canSendReminder
            ? u"Send a reminder email to "_s + inputs.client->email().value_or(QString())
            : u"Add a client email and ensure the invoice has synced."_s;
        row.showsHistory = row.isOverdue || !reminders.isEmpty();
        if (row.isOverdue)
            row.historyEmptyText = inputs.history.emptyText(invoice->supabaseId());
        row.reminders = reminderRows(reminders, inputs.locale, inputs.zone);
        result.append(std::move(row));
    }
    return result;
}

} // namespace ClientInvoiceActivity
