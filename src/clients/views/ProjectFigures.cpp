#include "clients/views/ProjectFigures.h"

#include "estimates/EstimateBudgets.h"
#include "models/CNumberFormat.h"
#include "models/DateRangePreset.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ProjectFigures {

double estimatedHours(const Project &project, const ProjectEstimate *estimate)
{
    double budgeted = 0;
    if (estimate) {
        for (const ProjectEstimateCategoryBudget &budget : EstimateBudgets::categoryBudgets(*estimate))
            budgeted += budget.hours.value_or(0);
    }
    if (budgeted > 0)
        return budgeted;
    double tasks = 0;
    for (const TaskItem *task : project.tasks())
        tasks += task->estimatedHours().value_or(0);
    return tasks;
}

double actualHours(const std::vector<TimeEntry *> &entries, const QDateTime &now)
{
    double seconds = 0;
    for (const TimeEntry *entry : entries)
        seconds += entry->effectiveDuration(now);
    return seconds / 3600.0;
}

int estimatedTaskCount(const Project &project)
{
    return int(std::count_if(project.tasks().begin(), project.tasks().end(),
        [](const TaskItem *task) { return task->estimatedHours().value_or(0) > 0; }));
}

QString varianceText(double estimated, double actual)
{
    if (estimated <= 0)
        return u"No estimate"_s;
    return (actual > estimated ? u"+"_s : QString()) + CNumberFormat::hours(actual - estimated);
}

VarianceTone varianceTone(double estimated, double actual)
{
    if (estimated <= 0)
        return VarianceTone::Neutral;
    if (actual > estimated)
        return VarianceTone::Over;
    if (actual > 0.85 * estimated)
        return VarianceTone::Watch;
    return VarianceTone::Within;
}

QHash<QDate, double> hoursByDay(
    const std::vector<TimeEntry *> &entries, const QDateTime &now, const QTimeZone &zone)
{
    QHash<QDate, double> hours;
    for (const TimeEntry *entry : entries)
        hours[entry->startedAt().toTimeZone(zone).date()] += entry->effectiveDuration(now) / 3600.0;
    return hours;
}

std::vector<ProjectPulseDay> recentDailyHours(
    const std::vector<TimeEntry *> &entries, const QDateTime &now, const QTimeZone &zone)
{
    return recentDailyHours(hoursByDay(entries, now, zone), now.toTimeZone(zone).date());
}

std::vector<ProjectPulseDay> pulseDays(const std::vector<TimeEntry *> &entries, const QDateTime &now,
    const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek)
{
    return pulseDays(hoursByDay(entries, now, zone), now.toTimeZone(zone).date(), firstDayOfWeek);
}

std::vector<ProjectPulseDay> recentDailyHours(const QHash<QDate, double> &hours, const QDate &today)
{
    std::vector<ProjectPulseDay> days;
    for (int offset = -6; offset <= 0; ++offset) {
        const QDate day = today.addDays(offset);
        days.push_back({day, hours.value(day, 0)});
    }
    return days;
}

std::vector<ProjectPulseDay> pulseDays(
    const QHash<QDate, double> &hours, const QDate &today, Qt::DayOfWeek firstDayOfWeek)
{
    const QDate first = weekStart(today.addDays(-364), firstDayOfWeek);
    const QDate last = weekStart(today, firstDayOfWeek).addDays(6);
    std::vector<ProjectPulseDay> days;
    days.reserve(size_t(first.daysTo(last) + 1));
    for (QDate day = first; day <= last; day = day.addDays(1))
        days.push_back({day, hours.value(day, 0)});
    return days;
}

std::vector<std::vector<ProjectPulseDay>> pulseWeeks(const std::vector<ProjectPulseDay> &days)
{
    std::vector<std::vector<ProjectPulseDay>> weeks;
    for (size_t start = 0; start < days.size(); start += 7)
        weeks.emplace_back(
            days.begin() + qsizetype(start), days.begin() + qsizetype(std::min(start + 7, days.size())));
    return weeks;
}

QString contributorName(const std::optional<QUuid> &userId, const std::optional<QUuid> &signedInUserId,
    const QString &signedInName)
{
    if (!userId || (signedInUserId && *userId == *signedInUserId))
        return signedInName;
    return u"Teammate"_s;
}

std::vector<ProjectContributor> topContributors(const std::vector<TimeEntry *> &entries, const QDateTime &now,
    const std::optional<QUuid> &signedInUserId, const QString &signedInName)
{
    std::vector<ProjectContributor> contributors;
    QHash<QString, size_t> indexByName;
    for (const TimeEntry *entry : entries) {
        const QString name = contributorName(entry->userId(), signedInUserId, signedInName);
        const auto found = indexByName.constFind(name);
        const size_t index = found != indexByName.cend() ? *found : contributors.size();
        if (found == indexByName.cend()) {
            indexByName.insert(name, index);
            contributors.push_back({name, 0});
        }
        contributors[index].hours += entry->effectiveDuration(now) / 3600.0;
    }
    std::stable_sort(contributors.begin(), contributors.end(),
        [](const ProjectContributor &a, const ProjectContributor &b) { return a.hours > b.hours; });
    if (contributors.size() > 5)
        contributors.resize(5);
    return contributors;
}

} // namespace ProjectFigures
