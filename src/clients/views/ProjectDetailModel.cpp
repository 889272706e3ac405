#include "clients/views/ProjectDetailModel.h"

#include "backend/AuthController.h"
#include "clients/ProjectInsightService.h"
#include "clients/views/ProjectInsightPayload.h"
#include "clients/views/ProjectMappingCard.h"
#include "clients/views/ProjectPulse.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/DateRangePreset.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelChange.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/WorkManagementService.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcProjectPage, "com.fernlake.Velto.ProjectPage")

ProjectDetailModel::ProjectDetailModel(Project &project, Services services, QObject *parent)
    : QObject(parent)
    , m_project(&project)
    , m_projectId(project.id())
    , m_services(std::move(services))
{
    if (!m_services.workManagement) {
        m_ownWorkManagement = new WorkManagementService(this);
        m_services.workManagement = m_ownWorkManagement;
    }
    m_insight = new ProjectInsightService(m_services.backend, m_services.settings, m_services.clock, this);
    m_insight->setProject(m_projectId, [this] { return insightPayload(); });
    connect(m_insight, &ProjectInsightService::changed, this, &ProjectDetailModel::insightChanged);
    const ProjectMappingCard::Services cardServices {
        m_services.auth, m_services.flags, m_services.workManagement};
    m_linearCard = new ProjectMappingCard(WorkManagementProvider::Linear, project, cardServices, this);
    m_asanaCard = new ProjectMappingCard(WorkManagementProvider::Asana, project, cardServices, this);

    // Sessions older than the retention cut-off, taken once for the page, take no part.
    const qint64 days = m_services.settings->integer(u"activityRetentionDays"_s).value_or(30);
    m_retentionCutoff = now().addDays(-(days < 1 ? 30 : days));

    connect(m_services.context, &ModelContext::changed, this, &ProjectDetailModel::onStoreChanged);
    for (auto signal : {&AuthController::userRoleChanged, &AuthController::authStateChanged})
        connect(m_services.auth, signal, this, [this] {
            Q_EMIT changed();
            Q_EMIT insightChanged();
        });
    if (m_services.notifications)
        m_entriesObservation = m_services.notifications->observe(AppNotificationName::timeEntriesChanged,
            this, [this](const AppNotification &) { refreshProjectData(); });
    refreshProjectData();
}

ProjectDetailModel::~ProjectDetailModel() = default;

Project *ProjectDetailModel::project() const
{
    return m_project.get();
}

bool ProjectDetailModel::hasProject() const
{
    return m_project.get() != nullptr;
}

QString ProjectDetailModel::projectIdText() const
{
    return m_projectId.toString(QUuid::WithoutBraces);
}

QDateTime ProjectDetailModel::now() const
{
    return m_services.clock->now();
}

QDate ProjectDetailModel::today() const
{
    return now().toTimeZone(m_services.zone).date();
}

Qt::DayOfWeek ProjectDetailModel::firstDayOfWeek() const
{
    return ::firstDayOfWeek(m_services.settings->integer(weekStartDayKey.toString()));
}

bool ProjectDetailModel::canManage() const
{
    return m_services.auth->isOwnerOrAdmin();
}

void ProjectDetailModel::onStoreChanged(const ModelChange &change)
{
    if (change.touches<TimeEntry>() || change.touches<TaskItem>() || change.touches<ActivitySession>()
        || change.touches<ProjectEstimate>() || change.touches<Project>() || change.touches<Client>())
        refreshProjectData();
}

std::vector<const ActivitySession *> ProjectDetailModel::retainedSessions() const
{
    // Sorted on plain numbers: comparing date-times costs more than the attribution itself.
    const qint64 cutoff = m_retentionCutoff.toMSecsSinceEpoch();
    std::vector<std::pair<qint64, const ActivitySession *>> kept;
    for (const ActivitySession *session : m_services.context->fetch<ActivitySession>()) {
        const qint64 start = session->startedAt().toMSecsSinceEpoch();
        if (start >= cutoff)
            kept.emplace_back(start, session);
    }
    std::stable_sort(
        kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<const ActivitySession *> sessions;
    sessions.reserve(kept.size());
    for (const auto &[start, session] : kept)
        sessions.push_back(session);
    return sessions;
}

void ProjectDetailModel::refreshProjectData()
{
    const Project *project = m_project.get();
    m_data = project ? ProjectDerivedData::build(*project, retainedSessions(), latestEstimate(), now())
                     : ProjectDerivedData {};
    m_entriesByDay.clear();
    m_hoursByDay.clear();
    const QDateTime at = now();
    for (const TimeEntry *entry : m_data.entries) {
        const QDate day = entry->startedAt().toTimeZone(m_services.zone).date();
        m_entriesByDay[day].push_back(entry);
        m_hoursByDay[day] += entry->effectiveDuration(at) / 3600.0;
    }
    rebuildPulse();
    Q_EMIT changed();
    Q_EMIT insightChanged();
}

const ProjectEstimate *ProjectDetailModel::latestEstimate() const
{
    const ProjectEstimate *latest = nullptr;
    for (const ProjectEstimate *estimate : m_services.context->fetch<ProjectEstimate>()) {
        if (estimate->projectId() == m_projectId && (!latest || estimate->updatedAt() > latest->updatedAt()))
            latest = estimate;
    }
    return latest;
}

double ProjectDetailModel::estimatedHours() const
{
    const Project *project = m_project.get();
    return project ? ProjectFigures::estimatedHours(*project, latestEstimate()) : 0;
}

double ProjectDetailModel::actualHours() const
{
    return ProjectFigures::actualHours(m_data.entries, now());
}

std::vector<ProjectPulseDay> ProjectDetailModel::recentDailyHours() const
{
    return ProjectFigures::recentDailyHours(m_hoursByDay, today());
}

std::vector<ProjectPulseDay> ProjectDetailModel::pulseDays() const
{
    return ProjectFigures::pulseDays(m_hoursByDay, today(), firstDayOfWeek());
}

std::vector<ProjectContributor> ProjectDetailModel::topContributors() const
{
    return ProjectFigures::topContributors(
        m_data.entries, now(), m_services.auth->authState().userId(), m_services.auth->userDisplayName());
}

std::optional<QJsonObject> ProjectDetailModel::insightPayload() const
{
    const ProjectInsightPayload payload {m_project.get(), &m_data, latestEstimate(), estimatedHours(),
        recentDailyHours(), topContributors(), now(), m_services.zone};
    return payload.build();
}

void ProjectDetailModel::loadInsight()
{
    if (canManage())
        m_insight->load();
}

void ProjectDetailModel::refreshInsight()
{
    if (canManage())
        m_insight->refresh();
}

TaskItem *ProjectDetailModel::taskById(const QString &idText) const
{
    const QUuid id = QUuid::fromString(idText);
    TaskItem *task = id.isNull() ? nullptr : m_services.context->find<TaskItem>(id);
    return task && task->project() == m_project.get() ? task : nullptr;
}

void ProjectDetailModel::addTask()
{
    if (Project *project = m_project.get(); project && m_services.newTask)
        m_services.newTask(*project);
}

void ProjectDetailModel::editProject()
{
    if (canManage() && m_services.editProject)
        m_services.editProject();
}

void ProjectDetailModel::editTask(const QString &taskId)
{
    if (!taskById(taskId) || m_editingTaskId == taskId)
        return;
    m_editingTaskId = taskId;
    Q_EMIT sheetsChanged();
}

void ProjectDetailModel::editSheetClosed()
{
    if (m_editingTaskId.isEmpty())
        return;
    m_editingTaskId.clear();
    Q_EMIT sheetsChanged();
    refreshProjectData();
}

void ProjectDetailModel::importEstimate()
{
    if (!canManage() || m_showIngest)
        return;
    m_showIngest = true;
    Q_EMIT sheetsChanged();
}

void ProjectDetailModel::ingestSheetClosed()
{
    if (!m_showIngest)
        return;
    m_showIngest = false;
    Q_EMIT sheetsChanged();
}

void ProjectDetailModel::requestDeleteTask(const QString &taskId)
{
    TaskItem *task = taskById(taskId);
    // A task the backend holds would come back with the next pull while its entries stayed gone.
    if (!task || task->supabaseId())
        return;
    m_deletingTask = ModelRef<TaskItem>(task);
    m_showDeleteConfirm = true;
    Q_EMIT sheetsChanged();
}

QString ProjectDetailModel::deleteTaskMessage() const
{
    const TaskItem *task = m_deletingTask.get();
    return task ? u"Delete \""_s + task->name() + u"\"? This will remove all associated time entries."_s
                : QString();
}

void ProjectDetailModel::confirmDeleteTask()
{
    m_showDeleteConfirm = false;
    Q_EMIT sheetsChanged();
    if (TaskItem *task = m_deletingTask.get(); task && !task->supabaseId())
        deleteTask(*task);
}

void ProjectDetailModel::cancelDeleteTask()
{
    if (!m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = false;
    Q_EMIT sheetsChanged();
}

void ProjectDetailModel::deleteTask(TaskItem &task)
{
    m_services.context->remove(&task);
    try {
        m_services.context->save(u"Delete task from project page"_s);
    } catch (const std::exception &error) {
        // The page shows the store as it is; the deletion stays pending in the context.
        qCWarning(lcProjectPage) << "saving a task deletion failed:" << error.what();
    }
    refreshProjectData();
}

double ProjectDetailModel::pulseCellSize(double gridWidth) const
{
    return ProjectPulse::cellSize(gridWidth, int(m_pulseColumns.size()));
}

void ProjectDetailModel::hoverPulseDay(const QString &isoDay, bool hovering)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    const auto found = std::find_if(m_pulseDays.begin(), m_pulseDays.end(),
        [&day](const ProjectPulseDay &pulse) { return pulse.day == day; });
    if (found == m_pulseDays.end())
        return;
    const std::optional<QDate> next = ProjectPulse::hoverAfter(m_hoveredDay, *found, hovering, today());
    if (next == m_hoveredDay)
        return;
    m_hoveredDay = next;
    Q_EMIT hoverChanged();
}

QString ProjectDetailModel::hoveredPulseDayText() const
{
    return m_hoveredDay ? m_hoveredDay->toString(Qt::ISODate) : QString();
}

QString ProjectDetailModel::hoverCardText() const
{
    if (!m_hoveredDay)
        return QString();
    for (const ProjectPulseDay &day : m_pulseDays) {
        if (day.day == *m_hoveredDay && day.hours > 0)
            return ProjectPulse::tooltipText(day, m_entriesByDay.value(day.day), m_services.locale);
    }
    return QString();
}
