#include "clients/views/ProjectPulse.h"

#include "models/CNumberFormat.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/DateText.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ProjectPulse {

double cellSize(double gridWidth, int columnCount)
{
    const double size = (gridWidth - 28 - 3 - 3 * std::max(columnCount - 1, 0)) / std::max(columnCount, 1);
    return std::clamp(size, 7.0, 11.0);
}

double maxHours(const std::vector<ProjectPulseDay> &days)
{
    double most = 1;
    for (const ProjectPulseDay &day : days)
        most = std::max(most, day.hours);
    return most;
}

std::optional<double> cellOpacity(double hours, double maxHours, bool future)
{
    if (future || hours <= 0)
        return std::nullopt;
    return 0.25 + 0.65 * std::min(1.0, hours / maxHours);
}

QString weekdayLabel(const QDate &day, const QLocale &locale)
{
    const int weekday = day.dayOfWeek();
    if (weekday != Qt::Monday && weekday != Qt::Wednesday && weekday != Qt::Friday)
        return QString();
    return locale.dayName(weekday, QLocale::ShortFormat);
}

QString monthLabel(const std::vector<ProjectPulseDay> &column, int index, const QLocale &locale)
{
    const auto first = std::find_if(
        column.begin(), column.end(), [](const ProjectPulseDay &day) { return day.day.day() == 1; });
    if (first != column.end())
        return locale.monthName(first->day.month(), QLocale::ShortFormat);
    if (index == 0 && !column.empty())
        return locale.monthName(column.front().day.month(), QLocale::ShortFormat);
    return QString();
}

QString tooltipText(
    const ProjectPulseDay &day, const std::vector<const TimeEntry *> &dayEntries, const QLocale &locale)
{
    const QString date = DateText::date(day.day, DateText::Style::Abbreviated, locale);
    const int count = int(dayEntries.size());
    QSet<QString> names;
    for (const TimeEntry *entry : dayEntries) {
        if (const TaskItem *task = entry->task())
            names.insert(task->name());
    }
    if (count == 0)
        return date + u": no activity"_s;
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    const QString tasks = sorted.isEmpty() ? u"Unassigned work"_s : sorted.mid(0, 3).join(u", "_s);
    return date + u'\n' + CNumberFormat::hours(day.hours) + u" across "_s + QString::number(count)
        + (count == 1 ? u" entry"_s : u" entries"_s) + u'\n' + tasks;
}

std::optional<QDate> hoverAfter(
    const std::optional<QDate> &hovered, const ProjectPulseDay &day, bool hovering, const QDate &today)
{
    if (day.day > today)
        return hovered;
    if (hovering && day.hours > 0)
        return day.day;
    // Only the day's own exit clears it: another day may have been entered meanwhile.
    return hovered == day.day ? std::nullopt : hovered;
}

} // namespace ProjectPulse
