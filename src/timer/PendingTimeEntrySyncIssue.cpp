#include "timer/PendingTimeEntrySyncIssue.h"

#include "models/TimeEntry.h"

using namespace Qt::StringLiterals;

namespace {

QString abbreviatedDateShortTime(const QDateTime &instant, const QLocale &locale)
{
    const QDateTime local = instant.toLocalTime();
    return locale.toString(local.date(), u"MMM d, yyyy"_s) + u", "_s
        + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace

QString PendingTimeEntrySyncIssue::syncIssueTimeRange(const TimeEntry &entry, const QLocale &locale)
{
    const QString start = abbreviatedDateShortTime(entry.startedAt(), locale);
    const std::optional<QDateTime> end = entry.effectiveEndedAt();
    if (!end)
        return u"Started "_s + start;
    return start + u" \u2013 "_s + locale.toString(end->toLocalTime().time(), QLocale::ShortFormat);
}
