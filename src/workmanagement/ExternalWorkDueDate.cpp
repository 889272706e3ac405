#include "workmanagement/ExternalWorkDueDate.h"

#include "platform/foundation/DateText.h"

#include <QRegularExpression>

namespace ExternalWorkDueDate {

namespace {

constexpr qint64 dueDaySeconds = 86400;

QString unitPhrase(qint64 seconds)
{
    struct Unit {
        qint64 seconds;
        const char *singular;
        const char *plural;
    };
    static const Unit units[] = {{365 * dueDaySeconds, "yr.", "yr."}, {30 * dueDaySeconds, "mo.", "mo."},
        {7 * dueDaySeconds, "wk.", "wk."}, {dueDaySeconds, "day", "days"}, {3600, "hr.", "hr."},
        {60, "min.", "min."}, {1, "sec.", "sec."}};
    for (const Unit &unit : units) {
        if (seconds >= unit.seconds) {
            const qint64 count = seconds / unit.seconds;
            return QString::number(count) + u' '
                + QString::fromLatin1(count == 1 ? unit.singular : unit.plural);
        }
    }
    return QStringLiteral("0 sec.");
}

} // namespace

std::optional<QDateTime> parse(const QString &text, const QTimeZone &zone)
{
    static const QRegularExpression internetDateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    static const QRegularExpression plainDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (internetDateTime.match(text).hasMatch()) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed;
        return std::nullopt;
    }
    if (plainDate.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            return date.startOfDay(zone);
    }
    return std::nullopt;
}

std::pair<int, QDateTime> sortKey(const std::optional<QString> &text, const QTimeZone &zone)
{
    static const QDateTime farFuture(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
    if (text && !text->isEmpty()) {
        if (const std::optional<QDateTime> due = parse(*text, zone))
            return {0, *due};
    }
    return {1, farFuture};
}

std::optional<QString> label(
    const std::optional<QDateTime> &due, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    if (!due)
        return std::nullopt;
    const qint64 delta = now.secsTo(*due);
    if (delta < 0)
        return QStringLiteral("Overdue · ") + mediumDate(due->toTimeZone(zone).date(), locale);
    if (delta < dueDaySeconds)
        return QStringLiteral("Due today");
    if (delta < 2 * dueDaySeconds)
        return QStringLiteral("Due tomorrow");
    return QStringLiteral("Due ") + relativeShort(delta);
}

Tone tone(const std::optional<QDateTime> &due, const QDateTime &now)
{
    if (!due)
        return Tone::Secondary;
    const qint64 delta = now.secsTo(*due);
    if (delta < 0)
        return Tone::Red;
    return delta < dueDaySeconds ? Tone::Orange : Tone::Secondary;
}

QString mediumDate(const QDate &date, const QLocale &locale)
{
    return DateText::date(date, DateText::Style::Abbreviated, locale);
}

QString relativeShort(qint64 seconds)
{
    if (seconds == 0)
        return QStringLiteral("now");
    return seconds > 0 ? QStringLiteral("in ") + unitPhrase(seconds)
                       : unitPhrase(-seconds) + QStringLiteral(" ago");
}

} // namespace ExternalWorkDueDate
