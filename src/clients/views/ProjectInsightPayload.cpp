#include "clients/views/ProjectInsightPayload.h"

#include "clients/views/ProjectMilestones.h"
#include "estimates/EstimateBudgets.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QJsonValue optionalNumber(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString payloadDay(const QDate &day)
{
    // ISO form on the Gregorian calendar: the server reads the digits, not the user's locale.
    return day.toString(Qt::ISODate);
}

QJsonObject taskInsightPayload(const TaskItem &task, const QDateTime &now)
{
    double seconds = 0;
    for (const TimeEntry *entry : task.timeEntries())
        seconds += entry->effectiveDuration(now);
    const std::optional<QString> &stage = task.stageName();
    return {{u"name"_s, task.name()}, {u"estimated_hours"_s, optionalNumber(task.estimatedHours())},
        {u"stage"_s, stage ? QJsonValue(*stage) : QJsonValue(QJsonValue::Null)},
        {u"actual_hours"_s, seconds / 3600.0}, {u"billable"_s, task.isBillable()}};
}

} // namespace

std::optional<QJsonObject> ProjectInsightPayload::build() const
{
    if (!project || !data || !project->workspaceId())
        return std::nullopt;
    const double actual = ProjectFigures::actualHours(data->entries, now);
    const Client *client = project->client();

    QJsonArray tasks;
    for (const TaskItem *task : project->tasks())
        tasks.append(taskInsightPayload(*task, now));
    QJsonArray series;
    for (const ProjectPulseDay &day : recentDays)
        series.append(QJsonObject {{u"date"_s, payloadDay(day.day)}, {u"hours"_s, day.hours}});
    QJsonArray people;
    for (const ProjectContributor &person : contributors)
        people.append(QJsonObject {{u"label"_s, person.name}, {u"hours"_s, person.hours}});
    QJsonArray categories;
    for (const ProjectStageRow &row : data->stageRows)
        categories.append(QJsonObject {{u"name"_s, row.budget.categoryName},
            {u"estimated_hours"_s, row.estimated}, {u"actual_hours"_s, row.actual}});
    QJsonArray milestones;
    if (estimate) {
        for (const ProjectEstimateMilestone &milestone : EstimateBudgets::milestones(*estimate)) {
            const double due = ProjectMilestones::hoursDueByMilestone(milestone, estimate, estimatedHours);
            milestones.append(QJsonObject {{u"title"_s, milestone.title},
                {u"target_date"_s, payloadDay(ProjectMilestones::targetDay(milestone, zone))},
                {u"estimated_hours_due"_s, due}, {u"actual_hours_to_date"_s, actual},
                {u"remaining_hours"_s, std::max(0.0, due - actual)}});
        }
    }
    QJsonArray unmapped;
    for (const TaskItem *task : data->unmappedTrackedTasks)
        unmapped.append(task->name());

    return QJsonObject {{u"workspace_id"_s, project->workspaceId()->toString(QUuid::WithoutBraces).toUpper()},
        {u"project"_s,
            QJsonObject {{u"name"_s, project->name()}, {u"client"_s, client ? client->name() : QString()},
                {u"estimated_hours"_s, estimatedHours}, {u"actual_hours"_s, actual},
                {u"variance_hours"_s, actual - estimatedHours}}},
        {u"tasks"_s, tasks}, {u"time_series"_s, series}, {u"contributors"_s, people},
        {u"categories"_s, categories}, {u"milestones"_s, milestones}, {u"unmapped_tasks"_s, unmapped}};
}
