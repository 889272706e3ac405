#include "reports/views/summary/SummaryMilestoneRisks.h"

#include "estimates/EstimateBudgets.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 horizonDays = 30;
constexpr qint64 paceWindowDays = 14;

QDate localDay(const QDateTime &instant, const QTimeZone &zone)
{
    return instant.toTimeZone(zone).date();
}

QDateTime midnight(const QDate &day, const QTimeZone &zone)
{
    return day.startOfDay(zone);
}

} // namespace

namespace SummaryMilestoneRisks {

WorkDays workDays(const QString &setting)
{
    WorkDays days {};
    const QStringList pieces = setting.split(u',');
    for (qsizetype i = 0; i < qsizetype(days.size()) && i < pieces.size(); ++i)
        days[size_t(i)] = pieces[i].trimmed() == u"1"_s;
    return days;
}

qint64 countWorkdays(const QDateTime &from, const QDateTime &to, const WorkDays &days, const QTimeZone &zone)
{
    if (from > to)
        return 0;
    QDate day = localDay(from, zone);
    const QDate end = localDay(to, zone);
    qint64 count = 0;
    for (; day <= end; day = day.addDays(1)) {
        // Qt numbers Monday 1 … Sunday 7; the flags start with Sunday.
        if (days[size_t(day.dayOfWeek() % 7)])
            ++count;
    }
    return count;
}

double milestoneScopeHours(const ProjectEstimateMilestone &milestone, const ProjectEstimate &estimate)
{
    const QSet<QUuid> preceding(
        milestone.precedingLineItemIds.cbegin(), milestone.precedingLineItemIds.cend());
    double hours = 0;
    for (const ProjectEstimateCategoryBudget &budget : EstimateBudgets::categoryBudgets(estimate)) {
        if (budget.lineItemId && preceding.contains(*budget.lineItemId))
            hours += budget.hours.value_or(0);
    }
    return hours > 0 ? hours : EstimateBudgets::totalEstimatedHours(estimate);
}

std::optional<ReportMilestoneRiskContext> milestoneRiskContext(
    const ProjectEstimate &estimate, const Inputs &inputs)
{
    const Project *linked = estimate.project();
    const auto inWorkspace = [&](const Project *project) {
        return project
            && std::find(inputs.workspaceProjects.cbegin(), inputs.workspaceProjects.cend(), project)
            != inputs.workspaceProjects.cend();
    };
    const Project *project = nullptr;
    if (linked) {
        project = inWorkspace(linked) ? linked : nullptr;
    } else {
        const auto byId = std::find_if(inputs.workspaceProjects.cbegin(), inputs.workspaceProjects.cend(),
            [&](const Project *candidate) { return candidate->id() == estimate.projectId(); });
        project = byId != inputs.workspaceProjects.cend() ? *byId : nullptr;
    }
    if (!project)
        return std::nullopt;

    const QDate today = localDay(inputs.now, inputs.zone);
    std::vector<ProjectEstimateMilestone> upcoming = EstimateBudgets::milestones(estimate);
    std::erase_if(upcoming, [&](const ProjectEstimateMilestone &milestone) {
        return localDay(milestone.targetDate, inputs.zone) < today;
    });
    if (upcoming.empty())
        return std::nullopt;
    const ProjectEstimateMilestone &next = upcoming.front();
    const QDate targetDay = localDay(next.targetDate, inputs.zone);
    const qint64 daysRemaining = std::max<qint64>(0, today.daysTo(targetDay));
    if (daysRemaining > horizonDays)
        return std::nullopt;
    const double planned = milestoneScopeHours(next, estimate);
    if (!(planned > 0))
        return std::nullopt;

    const QDateTime todayStart = midnight(today, inputs.zone);
    const QDateTime windowStart = midnight(today.addDays(-paceWindowDays), inputs.zone);
    double actual = 0;
    double recent = 0;
    for (const TaskItem *task : project->tasks()) {
        for (const TimeEntry *entry : task->timeEntries()) {
            const double hours = entry->effectiveDuration(inputs.now) / 3600;
            // All users and dates; a running entry with the time it has run.
            actual += hours;
            if (entry->endedAt() && entry->startedAt() >= windowStart && entry->startedAt() < todayStart)
                recent += hours;
        }
    }
    const double remainingHours = planned - actual;
    if (!(remainingHours > 0.5))
        return std::nullopt;
    const qint64 workdaysRemaining = std::max<qint64>(
        1, countWorkdays(todayStart, midnight(targetDay, inputs.zone), inputs.workDays, inputs.zone));
    const qint64 recentWorkdays = std::max<qint64>(1,
        countWorkdays(windowStart, midnight(today.addDays(-1), inputs.zone), inputs.workDays, inputs.zone));
    const double recentDailyHours = recent / double(recentWorkdays);
    const double requiredDailyHours = remainingHours / double(workdaysRemaining);

    const bool atRisk = (daysRemaining <= 1 && remainingHours >= 1.0)
        || (daysRemaining <= 10 && remainingHours >= 2.0 && recentDailyHours < 0.25)
        || (remainingHours >= 1.5
            && requiredDailyHours > std::max(recentDailyHours * 1.35, recentDailyHours + 0.75));
    if (!atRisk)
        return std::nullopt;

    ReportMilestoneRiskContext context;
    context.projectName = project->name();
    if (const Client *client = project->client())
        context.clientName = client->name();
    context.milestoneTitle = next.title;
    context.targetDate = next.targetDate;
    context.remainingHours = remainingHours;
    context.requiredDailyHours = requiredDailyHours;
    context.recentDailyHours = recentDailyHours;
    context.daysRemaining = daysRemaining;
    context.workdaysRemaining = workdaysRemaining;
    return context;
}

std::vector<ReportMilestoneRiskContext> computeMilestoneRiskContexts(const Inputs &inputs)
{
    std::vector<ReportMilestoneRiskContext> contexts;
    for (const ProjectEstimate *estimate : inputs.estimates) {
        if (std::optional<ReportMilestoneRiskContext> context = milestoneRiskContext(*estimate, inputs))
            contexts.push_back(std::move(*context));
    }
    std::stable_sort(contexts.begin(), contexts.end(),
        [](const ReportMilestoneRiskContext &a, const ReportMilestoneRiskContext &b) {
            if (a.daysRemaining != b.daysRemaining)
                return a.daysRemaining < b.daysRemaining;
            return a.requiredDailyHours > b.requiredDailyHours;
        });
    if (contexts.size() > 3)
        contexts.resize(3);
    return contexts;
}

} // namespace SummaryMilestoneRisks
