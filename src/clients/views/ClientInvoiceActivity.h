#pragma once

#include "invoices/ReminderHistoryState.h"
#include "platform/foundation/Decimal.h"
#include "sync/invoices/InvoiceReminderLogService.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <QVariantList>

#include <vector>

class Client;
class Invoice;

/// One row of a client's invoice activity card, as it is drawn.
struct ClientInvoiceRow {
    QUuid invoiceId;
    /// The backend id as text; empty while the invoice is not on the server.
    QString backendId;
    QString number;
    QString statusText;
    /// "red", "blue", "green" or "secondary".
    QString statusTone;
    QString subtitle;
    QString amountText;
    bool isOverdue = false;
    bool canSendReminder = false;
    bool isSending = false;
    QString buttonText;
    QString buttonToolTip;
    /// The inline history shows: the invoice is overdue or has reminders.
    bool showsHistory = false;
    QString historyEmptyText;
    /// Each {sentText, recipientText, daysText}, newest first.
    QVariantList reminders;

    QVariantMap toVariant() const;
    bool operator==(const ClientInvoiceRow &) const = default;
};

/// The texts and rules of a client's invoice activity: an invoice's number, status badge, subtitle
/// and amount, who may be reminded, and the rows in their order with each invoice's reminders.
namespace ClientInvoiceActivity {

using ReminderEntry = InvoiceReminderLogService::ReminderEntry;

/// The prefix an amount on the card shows: eleven codes of their own, any other code (exact,
/// case-sensitive) followed by a space.
QString currencyPrefix(const QString &code);
/// "INV-7", or "Draft" while the invoice has no number.
QString displayNumber(const Invoice &invoice);
/// Whole days from due to now in `zone`; 0 unless overdue, and 0 below one day.
int daysPastDue(const Invoice &invoice, const QDateTime &now, const QTimeZone &zone);
/// {text, tone} of the status badge.
std::pair<QString, QString> statusBadge(const Invoice &invoice, const QDateTime &now);
QString subtitle(
    const Invoice &invoice, bool isOverdue, int daysPastDue, const QLocale &locale, const QTimeZone &zone);
/// The prefix, then the total with two decimals grouped as the locale groups.
QString amountText(const Invoice &invoice, const QLocale &locale);
/// The invoice is on the server, the client has a non-empty address and the invoice is not paid.
bool canSendReminder(const Invoice &invoice, const Client &client);
/// Newest issue date first; equal dates keep the given (due date) order.
std::vector<const Invoice *> sortedByIssue(std::vector<const Invoice *> invoices);
/// Invoices whose status is exactly "sent" and due before `now`.
int overdueCount(const std::vector<const Invoice *> &invoices, const QDateTime &now);
/// The log's entries by backend invoice id, each list in log order.
QHash<QUuid, QList<ReminderEntry>> remindersByInvoice(const QList<ReminderEntry> &log);
/// The inline history's rows of these entries.
QVariantList reminderRows(const QList<ReminderEntry> &entries, const QLocale &locale, const QTimeZone &zone);

struct RowInputs {
    const Client *client = nullptr;
    std::vector<const Invoice *> invoices;
    QList<ReminderEntry> log;
    /// Which invoices the log answered for, or why it could not be read.
    ReminderHistoryState history;
    QSet<QUuid> inFlight;
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
};

QList<ClientInvoiceRow> rows(const RowInputs &inputs);

} // namespace ClientInvoiceActivity
