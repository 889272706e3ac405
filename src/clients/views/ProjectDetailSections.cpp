// What the project page's sections draw, built from the derived data on each redraw.
#include "clients/views/ProjectDetailModel.h"
#include "platform/foundation/DateText.h"

#include "backend/AuthController.h"
#include "clients/ProjectInsightService.h"
#include "clients/views/ProjectLocalSummary.h"
#include "clients/views/ProjectMilestones.h"
#include "clients/views/ProjectPulse.h"
#include "models/CNumberFormat.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

/// A six-digit colour as "#RRGGBB"; empty for anything else (the view then takes the accent).
QString projectPageColor(const QString &hex)
{
    QString digits = hex.trimmed();
    while (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() != 6 || !QColor::isValidColorName(u"#"_s + digits))
        return QString();
    return u"#"_s + digits.toUpper();
}

QString toneName(ProjectFigures::VarianceTone tone)
{
    switch (tone) {
    case ProjectFigures::VarianceTone::Over:
        return u"red"_s;
    case ProjectFigures::VarianceTone::Watch:
        return u"orange"_s;
    case ProjectFigures::VarianceTone::Within:
        return u"green"_s;
    case ProjectFigures::VarianceTone::Neutral:
        break;
    }
    return u"secondary"_s;
}

QVariantMap metricCard(const QString &title, const QString &icon, const QString &tone, const QString &value)
{
    return {{u"title"_s, title}, {u"icon"_s, icon}, {u"tone"_s, tone}, {u"value"_s, value}};
}

} // namespace

QVariantMap ProjectDetailModel::header() const
{
    const Project *project = m_project.get();
    if (!project)
        return {};
    const Client *client = project->client();
    return {{u"name"_s, project->name()}, {u"clientName"_s, client ? client->name() : u"Client project"_s},
        {u"colorHex"_s, projectPageColor(project->colorHex())}};
}

QVariantList ProjectDetailModel::metrics() const
{
    const Project *project = m_project.get();
    if (!project)
        return {};
    QVariantList cards;
    const double estimated = estimatedHours();
    const double actual = actualHours();
    if (canManage()) {
        const bool over = estimated > 0 && actual > estimated;
        cards << metricCard(u"Estimated"_s, u"target"_s, u"accent"_s,
            estimated > 0 ? CNumberFormat::hours(estimated) : u"\u2014"_s);
        cards << metricCard(u"Actual"_s, u"timer"_s, u"accent"_s, CNumberFormat::hours(actual));
        cards << metricCard(u"Variance"_s, over ? u"warning"_s : u"chart-line-up"_s,
            toneName(ProjectFigures::varianceTone(estimated, actual)),
            ProjectFigures::varianceText(estimated, actual));
    }
    cards << metricCard(u"Tasks"_s, u"list-checks"_s, u"accent"_s,
        QString::number(ProjectFigures::estimatedTaskCount(*project)) + u"/"_s
            + QString::number(project->tasks().size()));
    return cards;
}

QVariantList ProjectDetailModel::legendOpacities()
{
    QVariantList opacities {QVariant()};
    for (int level = 1; level <= 4; ++level)
        opacities << *ProjectPulse::cellOpacity(level * 0.25, 1, false);
    return opacities;
}

void ProjectDetailModel::rebuildPulse()
{
    m_pulseDays = pulseDays();
    const double most = ProjectPulse::maxHours(m_pulseDays);
    const QDate current = today();
    m_pulseColumns.clear();
    m_weekdayLabels.clear();
    const std::vector<std::vector<ProjectPulseDay>> weeks = ProjectFigures::pulseWeeks(m_pulseDays);
    for (size_t index = 0; index < weeks.size(); ++index) {
        QVariantList cells;
        for (const ProjectPulseDay &day : weeks[index]) {
            const bool future = day.day > current;
            const std::optional<double> opacity = ProjectPulse::cellOpacity(day.hours, most, future);
            cells << QVariantMap {{u"day"_s, day.day.toString(Qt::ISODate)}, {u"hours"_s, day.hours},
                {u"future"_s, future}, {u"opacity"_s, opacity ? QVariant(*opacity) : QVariant()},
                {u"toolTip"_s,
                    future
                        ? QString()
                        : ProjectPulse::tooltipText(day, m_entriesByDay.value(day.day), m_services.locale)}};
            if (index == 0)
                m_weekdayLabels << ProjectPulse::weekdayLabel(day.day, m_services.locale);
        }
        m_pulseColumns << QVariantMap {
            {u"monthLabel"_s, ProjectPulse::monthLabel(weeks[index], int(index), m_services.locale)},
            {u"days"_s, cells}};
    }
    if (m_hoveredDay && !m_entriesByDay.contains(*m_hoveredDay))
        m_hoveredDay.reset();
    Q_EMIT hoverChanged();
}

QString ProjectDetailModel::localInsightSummary() const
{
    ProjectLocalSummary summary;
    summary.estimatedHours = estimatedHours();
    summary.loggedHours = actualHours();
    summary.data = &m_data;
    const ProjectEstimate *estimate = latestEstimate();
    if (const auto next = ProjectMilestones::nextMilestone(estimate, today(), m_services.zone))
        summary.nextMilestone = ProjectLocalSummary::Milestone {next->title,
            ProjectMilestones::dateText(
                ProjectMilestones::targetDay(*next, m_services.zone), m_services.locale),
            ProjectMilestones::hoursDueByMilestone(*next, estimate, summary.estimatedHours)};
    summary.workloadDays = int(recentDailyHours().size());
    return summary.text();
}

QVariantMap ProjectDetailModel::insight() const
{
    QVariantMap section {{u"shown"_s, canManage()}, {u"loading"_s, m_insight->isLoading()}};
    const std::optional<QString> &error = m_insight->error();
    if (const std::optional<ProjectAIInsight> &insight = m_insight->insight()) {
        const ProjectInsightStatus status = ProjectInsightStatus::of(insight->status);
        QVariantList lists;
        const std::pair<QString, const QStringList *> titled[]
            = {{u"Risks"_s, &insight->risks}, {u"Derailments"_s, &insight->derailments},
                {u"Recommendations"_s, &insight->recommendations}, {u"Questions"_s, &insight->questions}};
        for (const auto &[title, items] : titled) {
            if (!items->isEmpty())
                lists << QVariantMap {{u"title"_s, title}, {u"items"_s, items->mid(0, 4)}};
        }
        section.insert({{u"hasInsight"_s, true}, {u"statusTitle"_s, status.title},
            {u"statusIcon"_s, status.icon}, {u"statusTone"_s, status.tone}, {u"summary"_s, insight->summary},
            {u"lists"_s, lists}, {u"errorText"_s, error ? u"Refresh unavailable: "_s + *error : QString()},
            {u"outdatedText"_s,
                m_insight->isOutdated()
                    ? u"Written before the latest changes to this project's hours or estimate. Refresh for a current verdict."_s
                    : QString()}});
    } else {
        section.insert(
            {{u"hasInsight"_s, false}, {u"summary"_s, localInsightSummary()}, {u"lists"_s, QVariantList()},
                {u"errorText"_s, error ? u"AI unavailable: "_s + *error : QString()}});
    }
    return section;
}

QVariantList ProjectDetailModel::tasks() const
{
    const Project *project = m_project.get();
    if (!project)
        return {};
    const bool hasStages = !m_data.stageRows.empty();
    QVariantList rows;
    for (const TaskItem *task : project->tasks()) {
        const QString stage = task->stageName().value_or(QString());
        rows << QVariantMap {{u"id"_s, task->id().toString(QUuid::WithoutBraces)}, {u"name"_s, task->name()},
            {u"colorHex"_s, projectPageColor(task->displayColorHex())}, {u"billable"_s, task->isBillable()},
            {u"estimateText"_s,
                task->estimatedHours() ? u"Est: "_s + CNumberFormat::hours(*task->estimatedHours())
                                       : QString()},
            {u"stageText"_s, !stage.isEmpty() ? stage : (hasStages ? u"Unmapped category"_s : QString())},
            {u"canDelete"_s, !task->supabaseId()}};
    }
    return rows;
}

QString ProjectDetailModel::taskTotalText() const
{
    const Project *project = m_project.get();
    return QString::number(project ? project->tasks().size() : 0) + u" total"_s;
}

QVariantMap ProjectDetailModel::estimateVsActual() const
{
    const double estimated = estimatedHours();
    const double actual = actualHours();
    if (estimated <= 0)
        return {{u"hasEstimate"_s, false},
            {u"emptyText"_s,
                u"No category estimate set. Ingest an estimate to map budgets to work categories."_s}};
    return {{u"hasEstimate"_s, true}, {u"over"_s, actual > estimated},
        {u"percentText"_s, CNumberFormat::fixed(actual / estimated * 100.0, 0) + u"%"_s},
        {u"fraction"_s, std::min(1.0, actual / estimated)},
        {u"actualText"_s, u"Actual: "_s + CNumberFormat::hours(actual)},
        {u"estimatedText"_s, u"Estimated: "_s + CNumberFormat::hours(estimated)}};
}

QVariantMap ProjectDetailModel::milestone() const
{
    const ProjectEstimate *estimate = latestEstimate();
    const std::optional<ProjectEstimateMilestone> next
        = ProjectMilestones::nextMilestone(estimate, today(), m_services.zone);
    if (!next)
        return {{u"hasMilestone"_s, false},
            {u"emptyText"_s,
                u"No upcoming milestones. Add milestone separators to an estimate to track pace against dates."_s}};
    const double due = ProjectMilestones::hoursDueByMilestone(*next, estimate, estimatedHours());
    const ProjectMilestonePace pace
        = ProjectMilestones::pace(*next, due, actualHours(), today(), m_services.zone, m_services.locale);
    return {{u"hasMilestone"_s, true}, {u"title"_s, pace.title}, {u"dateText"_s, pace.dateText},
        {u"loggedText"_s, pace.loggedText}, {u"paceText"_s, pace.paceText}, {u"over"_s, pace.overBudget}};
}

QVariantMap ProjectDetailModel::categoryProgress() const
{
    QVariantList rows;
    for (const ProjectStageRow &row : m_data.stageRows) {
        const bool over = row.estimated > 0 && row.actual > row.estimated;
        rows << QVariantMap {{u"id"_s, row.budget.id()}, {u"name"_s, row.budget.categoryName},
            {u"colorHex"_s, projectPageColor(row.budget.colorHex)},
            {u"hoursText"_s,
                CNumberFormat::hours(row.actual) + u" / "_s + CNumberFormat::hours(row.estimated)},
            {u"over"_s, over},
            {u"fraction"_s, row.estimated > 0 ? std::min(1.0, row.actual / row.estimated) : 0.0}};
    }
    QStringList unmapped;
    for (size_t index = 0; index < m_data.unmappedTrackedTasks.size() && index < 4; ++index)
        unmapped << m_data.unmappedTrackedTasks[index]->name();
    const qsizetype unmappedCount = qsizetype(m_data.unmappedTrackedTasks.size());
    return {{u"rows"_s, rows},
        {u"badgeText"_s, unmappedCount > 0 ? QString::number(unmappedCount) + u" unmapped"_s : QString()},
        {u"unmappedNames"_s, unmapped.join(u", "_s)},
        {u"emptyText"_s,
            u"No work-category budgets yet. Ingest an estimate to create budgets for Design, Development, "
            u"Communication, Admin, and other work."_s}};
}

QVariantList ProjectDetailModel::workload() const
{
    const std::vector<ProjectPulseDay> days = recentDailyHours();
    double scale = 1;
    for (const ProjectPulseDay &day : days)
        scale = std::max(scale, day.hours);
    QVariantList columns;
    for (const ProjectPulseDay &day : days) {
        columns << QVariantMap {{u"hours"_s, day.hours},
            {u"barHeight"_s, day.hours > 0 ? std::max(4.0, day.hours / scale * 86.0) : 4.0},
            {u"letter"_s, m_services.locale.dayName(day.day.dayOfWeek(), QLocale::ShortFormat).left(1)},
            {u"toolTip"_s,
                DateText::date(day.day, DateText::Style::Abbreviated, m_services.locale) + u": "_s
                    + CNumberFormat::hours(day.hours)}};
    }
    return columns;
}

QVariantList ProjectDetailModel::contributors() const
{
    QVariantList rows;
    for (const ProjectContributor &person : topContributors())
        rows << QVariantMap {{u"name"_s, person.name}, {u"hoursText"_s, CNumberFormat::hours(person.hours)}};
    return rows;
}
