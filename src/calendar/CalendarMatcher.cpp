#include "calendar/CalendarMatcher.h"

#include "calendar/CalendarOrderings.h"
#include "calendar/CalendarTaskCorrectionStore.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"

#include <QCryptographicHash>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void addField(QList<CalendarMatchRawField> &fields, const std::optional<QString> &value, int weight)
{
    if (!value)
        return;
    const QString trimmed = value->trimmed();
    if (!trimmed.isEmpty())
        fields.append({trimmed, weight});
}

void addClientFields(QList<CalendarMatchRawField> &fields, const Client *client)
{
    if (!client)
        return;
    addField(fields, client->name(), 6);
    addField(fields, client->email(), 2);
}

struct BuiltIndexes {
    CalendarMatchIndex tasks;
    CalendarMatchIndex projects;
    QByteArray digest;
};

} // namespace

CalendarMatcher::CalendarMatcher(
    ModelContext &context, CalendarTaskCorrectionStore &corrections, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_corrections(corrections)
{
    connect(&m_context, &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.touches<TaskItem>() || change.touches<Project>() || change.touches<Client>())
            m_sourcesStale = true;
    });
}

void CalendarMatcher::setScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    m_workspaceId = workspaceId;
    m_userId = userId;
}

QList<CalendarMatchSource> CalendarMatcher::taskSources(const std::vector<TaskItem *> &tasks)
{
    QList<CalendarMatchSource> sources;
    sources.reserve(qsizetype(tasks.size()));
    for (const TaskItem *task : tasks) {
        CalendarMatchSource source {task->id(), {}};
        addField(source.fields, task->name(), 8);
        addField(source.fields, task->note(), 3);
        if (const Project *project = task->project()) {
            addField(source.fields, project->name(), 5);
            addClientFields(source.fields, project->client());
        }
        sources.append(std::move(source));
    }
    return sources;
}

QList<CalendarMatchSource> CalendarMatcher::projectSources(const std::vector<Project *> &projects)
{
    QList<CalendarMatchSource> sources;
    sources.reserve(qsizetype(projects.size()));
    for (const Project *project : projects) {
        CalendarMatchSource source {project->id(), {}};
        addField(source.fields, project->name(), 5);
        addClientFields(source.fields, project->client());
        sources.append(std::move(source));
    }
    return sources;
}

std::vector<TaskItem *> CalendarMatcher::tasksByLastUsed() const
{
    std::vector<TaskItem *> tasks = m_context.fetch<TaskItem>();
    CalendarOrderings::sortTasksByLastUsed(tasks);
    return tasks;
}

std::vector<Project *> CalendarMatcher::projectsByName() const
{
    std::vector<Project *> projects = m_context.fetch<Project>();
    std::stable_sort(projects.begin(), projects.end(),
        [](const Project *a, const Project *b) { return a->name() < b->name(); });
    return projects;
}

QByteArray CalendarMatcher::sourcesDigest(
    const QList<CalendarMatchSource> &tasks, const QList<CalendarMatchSource> &projects)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addNumber = [&hash](qint64 number) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&number), sizeof number));
    };
    for (const QList<CalendarMatchSource> *sources : {&tasks, &projects}) {
        // Every part carries its length, so no two different lists feed the same bytes.
        addNumber(sources->size());
        for (const CalendarMatchSource &source : *sources) {
            hash.addData(source.id.toRfc4122());
            addNumber(source.fields.size());
            for (const CalendarMatchRawField &field : source.fields) {
                addNumber(field.weight);
                addNumber(field.value.size());
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(field.value.constData()),
                    field.value.size() * qsizetype(sizeof(QChar))));
            }
        }
    }
    return hash.result();
}

void CalendarMatcher::refreshCalendarMatchIndex()
{
    if (!std::exchange(m_sourcesStale, false))
        return;
    // A build of older sources gives way to this one.
    stopIndexBuild();
    m_buildTaskSources = taskSources(tasksByLastUsed());
    m_buildProjectSources = projectSources(projectsByName());
    // The body captures nothing: it takes the sources from the owner it holds, and only those
    // cross to the pool thread; no model object leaves this one. The digest is made there too: it
    // reads every text again.
    m_indexBuild = BackgroundTask::start(
        this, [](QPointer<CalendarMatcher> self, CancellationToken token) -> QCoro::Task<> {
            const QList<CalendarMatchSource> taskCopy = std::exchange(self->m_buildTaskSources, {});
            const QList<CalendarMatchSource> projectCopy = std::exchange(self->m_buildProjectSources, {});
            const QByteArray held = self->m_sourcesDigest;
            // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
            QFuture<std::optional<BuiltIndexes>> future
                = QtConcurrent::run([taskCopy, projectCopy, held]() -> std::optional<BuiltIndexes> {
                      QThread::currentThread()->setPriority(QThread::LowPriority);
                      QByteArray digest = sourcesDigest(taskCopy, projectCopy);
                      if (digest == held)
                          return std::nullopt;
                      return BuiltIndexes {buildCalendarMatchIndex(taskCopy),
                          buildCalendarMatchIndex(projectCopy), std::move(digest)};
                  });
            std::optional<BuiltIndexes> built = co_await future;
            if (!self || token.isCancelled() || !built)
                co_return;
            self->m_taskFields = std::move(built->tasks);
            self->m_projectFields = std::move(built->projects);
            self->m_sourcesDigest = std::move(built->digest);
            Q_EMIT self->indexChanged();
        });
}

void CalendarMatcher::cancelIndexBuild()
{
    if (stopIndexBuild())
        m_sourcesStale = true;
}

bool CalendarMatcher::stopIndexBuild()
{
    const bool stopped = m_indexBuild && !m_indexBuild->isFinished();
    if (stopped) {
        m_indexBuild->cancel();
        m_buildTaskSources.clear();
        m_buildProjectSources.clear();
    }
    m_indexBuild = nullptr;
    return stopped;
}

bool CalendarMatcher::isBuildingIndex() const
{
    return m_indexBuild && !m_indexBuild->isFinished();
}

QString CalendarMatcher::calendarMatchText(const CalendarEventSnapshot &event)
{
    QStringList parts {event.title};
    if (event.notes)
        parts.append(*event.notes);
    if (event.location)
        parts.append(*event.location);
    return CalendarMatching::normalize(parts.join(u' '));
}

bool CalendarMatcher::isTaskCandidate(const TaskItem &task) const
{
    return !task.isArchived() && task.isInScope(m_workspaceId, m_userId);
}

bool CalendarMatcher::isProjectCandidate(const Project &project) const
{
    return !project.isArchived()
        && (!m_workspaceId || !project.workspaceId() || project.workspaceId() == m_workspaceId);
}

TaskItem *CalendarMatcher::correctedTask(const CalendarEventSnapshot &event) const
{
    const std::optional<QUuid> taskId = m_corrections.correctedTaskId(event.id, event.title, m_workspaceId);
    if (!taskId)
        return nullptr;
    TaskItem *task = m_context.find<TaskItem>(*taskId);
    return task && isTaskCandidate(*task) ? task : nullptr;
}

TaskItem *CalendarMatcher::suggestTask(const CalendarEventSnapshot &event) const
{
    if (TaskItem *corrected = correctedTask(event))
        return corrected;
    const QString text = calendarMatchText(event);
    if (text.isEmpty())
        return nullptr;
    TaskItem *best = nullptr;
    int bestScore = 0;
    for (TaskItem *task : tasksByLastUsed()) {
        if (!isTaskCandidate(*task))
            continue;
        const int score = m_taskFields.score(task->id(), text);
        if (score < 1)
            continue;
        if (!best || score > bestScore || (score == bestScore && task->lastUsedAt() > best->lastUsedAt())) {
            best = task;
            bestScore = score;
        }
    }
    return best;
}

Project *CalendarMatcher::suggestProject(const CalendarEventSnapshot &event) const
{
    const QString text = calendarMatchText(event);
    if (text.isEmpty())
        return nullptr;
    Project *best = nullptr;
    int bestScore = 0;
    for (Project *project : projectsByName()) {
        if (!isProjectCandidate(*project))
            continue;
        const int score = m_projectFields.score(project->id(), text);
        if (score < 1)
            continue;
        // Plain code-point order: "Zeta" before "alpha".
        if (!best || score > bestScore || (score == bestScore && project->name() < best->name())) {
            best = project;
            bestScore = score;
        }
    }
    return best;
}

std::vector<TaskItem *> CalendarMatcher::calendarTaskChoices() const
{
    std::vector<TaskItem *> tasks = tasksByLastUsed();
    std::erase_if(tasks, [this](const TaskItem *task) { return !isTaskCandidate(*task); });
    return tasks;
}

std::vector<Project *> CalendarMatcher::calendarProjectChoices() const
{
    std::vector<Project *> projects = projectsByName();
    std::erase_if(projects, [this](const Project *project) { return !isProjectCandidate(*project); });
    CalendarOrderings::sortProjectsByLabel(projects);
    return projects;
}

std::vector<TaskItem *> CalendarMatcher::sheetTaskChoices(TaskItem *suggested) const
{
    std::vector<TaskItem *> choices = calendarTaskChoices();
    if (!suggested)
        return choices;
    std::erase_if(choices, [suggested](const TaskItem *task) { return task->id() == suggested->id(); });
    choices.insert(choices.begin(), suggested);
    return choices;
}
