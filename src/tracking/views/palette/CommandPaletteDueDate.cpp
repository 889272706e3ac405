#include "tracking/views/palette/CommandPaletteDueDate.h"

#include "platform/foundation/DateText.h"
#include "platform/foundation/Iso8601.h"

using namespace Qt::StringLiterals;

namespace CommandPaletteDueDate {

namespace {

std::optional<QDate> plainDate(const QString &text)
{
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parse(const QString &text, const QTimeZone &zone)
{
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<QDateTime> instant = Iso8601::parse(text))
        return instant;
    if (const std::optional<QDate> date = plainDate(text))
        return QDateTime(date->addDays(1), QTime(0, 0), zone);
    return std::nullopt;
}

std::optional<QString> text(
    const std::optional<QString> &dueDate, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    if (!dueDate || dueDate->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> due = parse(*dueDate, zone);
    if (!due)
        return std::nullopt;
    const qint64 interval = now.secsTo(*due);
    if (interval < 0) {
        // A plain date names its own day, not the midnight after it.
        const QDate shown = plainDate(*dueDate).value_or(due->toTimeZone(zone).date());
        return u"Overdue · "_s + DateText::date(shown, DateText::Style::Abbreviated, locale);
    }
    if (interval < 86400)
        return u"Due today"_s;
    if (interval < 172800)
        return u"Due tomorrow"_s;
    return u"Due "_s + relativeShort(interval);
}

QString relativeShort(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    if (days < 7)
        return u"in %1 days"_s.arg(days);
    if (days < 30)
        return u"in %1 wk."_s.arg(days / 7);
    if (days < 365)
        return u"in %1 mo."_s.arg(days / 30);
    return u"in %1 yr."_s.arg(days / 365);
}

} // namespace CommandPaletteDueDate
