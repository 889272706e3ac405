#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace ThisWeek {

/// `secondsAgo` before now, but never before this week's Monday began (UTC): in a week's first
/// hours, time placed a fixed while ago would be last week's, and "this week" would show none.
inline QDateTime startAgo(qint64 secondsAgo)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime monday(now.date().addDays(1 - now.date().dayOfWeek()), QTime(0, 0), QTimeZone::utc());
    return std::max(now.addSecs(-secondsAgo), monday);
}

} // namespace ThisWeek
