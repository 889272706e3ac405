#include "settings/WorkWeek.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkWeek {

bool isWorkDay(const QString &workDays, int day)
{
    const QStringList entries = workDays.split(u',');
    return day >= entries.size() || entries[day] == u"1"_s;
}

QString withWorkDay(const QString &workDays, int day, bool workDay)
{
    QStringList entries = workDays.split(u',');
    // A missing entry reads as a work day, so filling with "1" keeps every day as it was shown.
    while (entries.size() < 7)
        entries.append(u"1"_s);
    entries[day] = workDay ? u"1"_s : u"0"_s;
    return entries.join(u',');
}

int endHourAfterStartChange(int start, int end)
{
    return start < end ? end : std::min(start + 8, latestEndHour);
}

QList<int> endHourChoices(int start, int currentEnd)
{
    QList<int> hours;
    for (int hour = start + 1; hour <= latestEndHour; ++hour)
        hours.append(hour);
    if (hours.isEmpty())
        hours.append(currentEnd);
    return hours;
}

QList<int> startHourChoices()
{
    QList<int> hours;
    for (int hour = 5; hour <= 12; ++hour)
        hours.append(hour);
    return hours;
}

} // namespace WorkWeek
