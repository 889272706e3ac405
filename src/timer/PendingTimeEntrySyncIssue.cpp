#include "timer/PendingTimeEntrySyncIssue.h"

#include "models/TimeEntry.h"
#include "platform/foundation/DateText.h"

using namespace Qt::StringLiterals;

namespace {

QString abbreviatedDateShortTime(const QDateTime &instant, const QLocale &locale)
{
    return DateText::dateAndTime(instant.toLocalTime(), DateText::Style::Abbreviated, locale);
}

} // namespace

QString PendingTimeEntrySyncIssue::syncIssueTimeRange(const TimeEntry &entry, const QLocale &locale)
{
    const QString start = abbreviatedDateShortTime(entry.startedAt(), locale);
    const std::optional<QDateTime> end = entry.effectiveEndedAt();
    if (!end)
        return u"Started "_s + start;
    return start + u" \u2013 "_s + DateText::time(end->toLocalTime().time(), locale);
}
