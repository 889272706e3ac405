#include "invoices/NewInvoiceRules.h"
#include "money/MoneyRange.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

using namespace Qt::StringLiterals;

namespace NewInvoiceRules {

InvoiceEntryFigures figures(const TimeEntry &entry, const Settings &settings, const QDateTime &now)
{
    InvoiceEntryFigures f;
    f.hours = Decimal::fromJson(QJsonValue(entry.effectiveDuration(now) / 3600.0)).value_or(Decimal());
    f.rate = entry.effectiveHourlyRate(settings).value_or(Decimal());
    f.amount = f.hours * f.rate;
    return f;
}

bool isUnbilledClientEntry(const TimeEntry &entry, const std::optional<QUuid> &workspaceId,
    const std::optional<QUuid> &userId, const QSet<QUuid> &projectIds)
{
    // Only the signed-in user's finished time: a running entry would be billed before it ends, and
    // another person's is theirs to bill.
    if (entry.isRunning() || !entry.isInScope(workspaceId, userId))
        return false;
    const std::optional<QString> &raw = entry.billingStatusRaw();
    if (raw) {
        const std::optional<BillingStatus> status = billingStatusFromRaw(*raw);
        if (status && *status != BillingStatus::Unbilled)
            return false;
    }
    if (!entry.isBillable())
        return false;
    const TaskItem *task = entry.task();
    const Project *project = task ? task->project() : nullptr;
    return project && projectIds.contains(project->id());
}

InvoiceQuickRange thisMonth(const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const QDate first(today.year(), today.month(), 1);
    return {first.startOfDay(zone), first.addMonths(1).startOfDay(zone)};
}

InvoiceQuickRange previousMonth(const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const QDate first(today.year(), today.month(), 1);
    return {first.addMonths(-1).startOfDay(zone), first.startOfDay(zone)};
}

InvoiceQuickRange previousFifteenDays(const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = now.toTimeZone(zone);
    const QDateTime start(local.date().addDays(-15), local.time(), zone);
    return {start.isValid() ? start : now, now};
}

QString formatSheetAmount(const Decimal &value, const QLocale &locale)
{
    const QString plain = value.toString(2, RoundingMode::HalfEven);
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(u'.');
    const QString whole = digits.left(point);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0 && !(locale.numberOptions() & QLocale::OmitGroupSeparator))
            grouped += locale.groupSeparator();
        grouped += whole.at(i);
    }
    return (negative ? locale.negativeSign() : QString()) + grouped + locale.decimalPoint()
        + digits.mid(point + 1);
}

std::optional<Decimal> parseSheetNumber(const QString &text, const QLocale &locale)
{
    QString plain = text.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    plain.remove(locale.groupSeparator());
    plain.replace(locale.decimalPoint(), u"."_s);
    plain.replace(locale.negativeSign(), u"-"_s);
    // Plain digits only: no exponent from a person's typing.
    for (const QChar c : std::as_const(plain)) {
        if (!c.isDigit() && c != u'.' && c != u'-')
            return std::nullopt;
    }
    return MoneyRange::parse(plain);
}

} // namespace NewInvoiceRules
