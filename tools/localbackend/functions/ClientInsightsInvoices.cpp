#include "localbackend/functions/ClientInsightsInvoices.h"

#include "localbackend/Database.h"
#include "money/MoneySettlement.h"
#include "money/MoneyText.h"
#include "platform/foundation/Decimal.h"

#include <QMap>
#include <QStringList>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

Decimal insightsAmount(const QVariant &value)
{
    return Decimal::fromString(value.toString()).value_or(Decimal());
}

} // namespace

bool insightsReaderManages(Database &db, const QString &workspaceId, const QString &userId)
{
    const SqlRows roles
        = db.query(u"SELECT role FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2 "
                   u"UNION ALL SELECT 'owner' FROM workspaces WHERE id = ?1 AND owner_id = ?2"_s,
            {workspaceId, userId});
    for (const QVariantList &row : roles.rows) {
        if (row.value(0) == u"owner"_s || row.value(0) == u"admin"_s)
            return true;
    }
    return false;
}

QString clientInvoiceInsight(
    Database &db, const QString &workspaceId, const QString &clientId, const QDateTime &now)
{
    const SqlRows invoices = db.query(
        u"SELECT i.invoice_prefix, i.invoice_number, i.status, i.due_at, CAST(i.total AS TEXT), i.currency,"
        u" (SELECT group_concat(CAST(p.amount AS TEXT), ' ') FROM invoice_payments p WHERE p.invoice_id = "
        u"i.id)"
        u" FROM invoices i WHERE i.workspace_id = ? AND i.client_id = ? ORDER BY i.due_at, i.id"_s,
        {workspaceId, clientId});
    // Sums never mix currencies: one balance per currency.
    QMap<QString, Decimal> owed;
    QMap<QString, int> unpaid;
    QStringList overdue;
    for (const QVariantList &row : invoices.rows) {
        const QString status = row.value(2).toString();
        if (status == u"paid"_s)
            continue;
        Decimal paid;
        for (const QString &payment : row.value(6).toString().split(u' ', Qt::SkipEmptyParts))
            paid += Decimal::fromString(payment).value_or(Decimal());
        // Paid in full once nothing shows as owed, whatever the status says.
        const Decimal total = insightsAmount(row.value(4));
        if (MoneySettlement::isSettled(total, paid))
            continue;
        const Decimal due = total - paid;
        const QString currency = row.value(5).toString();
        owed[currency] += due;
        ++unpaid[currency];
        // Stored normalised to UTC ("…+00:00"); whole seconds are enough for days past due.
        QDateTime dueAt = QDateTime::fromString(row.value(3).toString().left(19), u"yyyy-MM-ddTHH:mm:ss"_s);
        dueAt.setTimeZone(QTimeZone::utc());
        if (status == u"sent"_s && dueAt.isValid() && dueAt < now) {
            const QString number = row.value(1).toString().isEmpty()
                ? u"an unnumbered invoice"_s
                : row.value(0).toString() + row.value(1).toString();
            const qint64 days = dueAt.secsTo(now) / 86400;
            overdue.append(
                u"%1 (%2 day%3 past due)"_s.arg(number).arg(days).arg(days == 1 ? QString() : u"s"_s));
        }
    }
    QStringList balances;
    for (auto it = owed.cbegin(); it != owed.cend(); ++it) {
        if (it.value() > 0) {
            const int count = unpaid.value(it.key());
            const QString amount
                = MoneyText::format(it.value(), it.key(), QLocale(QLocale::English, QLocale::UnitedStates));
            balances.append(
                u"%1 on %2 unpaid invoice%3"_s.arg(amount).arg(count).arg(count == 1 ? QString() : u"s"_s));
        }
    }
    QString text;
    if (!balances.isEmpty())
        text += u" The open balance is "_s + balances.join(u" and "_s) + u'.';
    if (!overdue.isEmpty()) {
        text += overdue.size() == 1 ? u" One invoice is overdue: "_s
                                    : u" %1 invoices are overdue: "_s.arg(overdue.size());
        text += overdue.join(u", "_s) + u"; a reminder may be due."_s;
    }
    return text;
}

} // namespace localbackend
