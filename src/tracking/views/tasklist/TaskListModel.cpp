#include "tracking/views/tasklist/TaskListModel.h"

#include "backend/AuthController.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ScopeIds.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/store/WholeStoreReads.h"
#include "timer/TimerEngine.h"
#include "tracking/views/tasklist/TaskListOrdering.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTaskList, "com.fernlake.Velto.TaskList")

TaskListModel::TaskListModel(TimerEngine *engine, AuthController *auth, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_auth(auth)
    , m_rows(engine)
    , m_card(engine, auth)
    , m_storeChanges(engine->modelContext())
{
    m_scheduledRefresh.setSingleShot(true);
    m_scheduledRefresh.setInterval(searchDebounceInterval);
    connect(&m_scheduledRefresh, &QTimer::timeout, this, &TaskListModel::rebuildDisplayedTasks);
    m_scopeRebuild.setSingleShot(true);
    m_scopeRebuild.setInterval(0);
    connect(&m_scopeRebuild, &QTimer::timeout, this, &TaskListModel::rebuildAll);
    // The rows wait for a bulk's end; the search keys must not outlive a save of what they read.
    connect(&engine->modelContext(), &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.touches<TaskItem>() || change.touches<Project>() || change.touches<Client>())
            m_searchKeys.clear();
        if (m_figuresRead && (change.touches<TimeEntry>() || change.touches<TaskItem>()))
            m_figuresRead->stale = true;
    });
    connect(&m_storeChanges, &SettledChanges::changed, this, &TaskListModel::onStoreChanged);
    connect(engine, &TimerEngine::currentEntryChanged, &m_rows, &PopoverTaskListModel::refreshTimes);
    connect(auth, &AuthController::workspaceIdChanged, this, [this] {
        startStoreHydrationGraceIfNeeded();
        if (m_appeared)
            rebuildForNewScope();
    });
    connect(auth, &AuthController::authStateChanged, this, [this] {
        if (m_appeared && currentUserId() != m_rowsUserId)
            rebuildForNewScope();
        Q_EMIT contentChanged();
    });
}

std::optional<QUuid> TaskListModel::currentUserId() const
{
    return m_auth ? m_auth->authState().userId() : std::nullopt;
}

std::optional<QUuid> TaskListModel::currentWorkspaceId() const
{
    return m_auth ? m_auth->workspaceId() : std::nullopt;
}

void TaskListModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    Q_EMIT contentChanged();
    scheduleDisplayedTasksRefresh();
}

void TaskListModel::setLocalSearchText(const QString &text)
{
    if (m_localSearchText == text)
        return;
    m_localSearchText = text;
    Q_EMIT searchTextChanged();
    Q_EMIT contentChanged();
    scheduleDisplayedTasksRefresh();
}

QString TaskListModel::effectiveSearchQuery() const
{
    const QString local = m_localSearchText.trimmed();
    return local.isEmpty() ? m_searchText.trimmed() : local;
}

TaskListModel::Content TaskListModel::content() const
{
    if (!m_displayed.empty())
        return Content::Rows;
    return showsLoadingSkeleton() ? Content::Skeleton : Content::Empty;
}

bool TaskListModel::showsLoadingSkeleton() const
{
    if (m_scopeRebuild.isActive() || m_waitingForEntries)
        return true;
    if (m_hasShownContent || !m_searchText.trimmed().isEmpty() || !m_localSearchText.trimmed().isEmpty())
        return false;
    if (!m_auth)
        return false;
    const AuthState &state = m_auth->authState();
    switch (state.kind()) {
    case AuthState::Kind::Authenticating:
        return true;
    case AuthState::Kind::SignedIn:
        return !currentWorkspaceId() || !m_storeHydrationGraceElapsed;
    case AuthState::Kind::SignedOut:
    case AuthState::Kind::Error:
        break;
    }
    return false;
}

void TaskListModel::appeared()
{
    startStoreHydrationGraceIfNeeded();
    // Once shown, every change of tasks, entries, scope and sign-in is followed: a view made again
    // finds the rows current.
    if (std::exchange(m_appeared, true))
        return;
    rebuildAll();
}

void TaskListModel::rebuildAll()
{
    m_scopeRebuild.stop();
    m_waitingForEntries = false;
    m_figuresRead.reset();
    // The recency and durations need every entry of the user. While the rest of a launch's read is
    // still coming the skeleton stays, rather than rows ordered and summed from part of them; taking
    // the rest in now would hold the window until the store's reading thread is done.
    if (m_engine && isScopeIdGiven(currentWorkspaceId()) && isScopeIdGiven(currentUserId())
        && !m_engine->modelContext().holdsAll(TimeEntry::entity())) {
        m_waitingForEntries = true;
        m_displayed.clear();
        showVisibleRows();
        WholeStoreReads::of(m_engine->modelContext()).queue(this, [this] { readEveryEntryThenRows(); });
        Q_EMIT displayedTasksChanged();
        Q_EMIT contentChanged();
        return;
    }
    rebuildRecencyAndDurations();
    rebuildDisplayedTasks();
}

void TaskListModel::readEveryEntryThenRows()
{
    if (!m_waitingForEntries) {
        m_figuresRead.reset();
        return;
    }
    // The recency and durations are read a slice of the entries a turn, and the rows follow on a turn
    // of their own: in one turn, the passes over every entry would keep a click waiting too long. The
    // skeleton stays until then. A save of entries or tasks meanwhile, or another scope, has them read
    // again in one pass, so saves coming each turn cannot hold the rows back.
    WholeStoreReads &reads = WholeStoreReads::of(m_engine->modelContext());
    const std::optional<QUuid> workspaceId = currentWorkspaceId();
    const std::optional<QUuid> userId = currentUserId();
    const bool readAgain
        = m_figuresRead && (m_figuresRead->stale || !m_figuresRead->reader.isFor(workspaceId, userId));
    if (readAgain || !isScopeIdGiven(workspaceId) || !isScopeIdGiven(userId)) {
        m_figuresRead.reset();
        rebuildRecencyAndDurations();
    } else {
        if (!m_figuresRead)
            m_figuresRead.emplace(
                ownEntries(userId), TaskListOrdering::EntryFiguresReader(workspaceId, userId));
        FiguresRead &read = *m_figuresRead;
        const size_t end = std::min(read.entries.size(), read.next + figuresSlice);
        read.reader.read(std::span(read.entries).subspan(read.next, end - read.next));
        read.next = end;
        if (end < read.entries.size()) {
            reads.queue(this, [this] { readEveryEntryThenRows(); });
            return;
        }
        takeFigures(std::move(read.reader).figures(), workspaceId, userId);
        m_figuresRead.reset();
    }
    reads.queue(this, [this] {
        if (!std::exchange(m_waitingForEntries, false))
            return;
        rebuildDisplayedTasks();
    });
}

std::vector<TimeEntry *> TaskListModel::ownEntries(const std::optional<QUuid> &userId) const
{
    // Only the user's entries count, and neither the latest start nor a sum needs them in order:
    // one pass, no sort, on every save of the store.
    FetchDescriptor<TimeEntry> own;
    own.predicate = [&userId](const TimeEntry &entry) { return userId && entry.userId() == userId; };
    return m_engine->modelContext().fetch(own);
}

void TaskListModel::takeFigures(TaskListOrdering::EntryFigures figures,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    m_rowsUserId = userId;
    m_figuresWorkspaceId = workspaceId;
    m_readEveryEntry = m_engine->modelContext().isWhole();
    m_figures = std::move(figures);
    m_rows.setStoppedDurations(m_figures.stoppedDurations);
}

bool TaskListModel::readsOnlyChangedTasks(const ModelChange &change) const
{
    // The figures must be whole and of this scope, and the change's objects all named.
    return change.origin != ModelChange::Origin::Load && m_readEveryEntry && !m_waitingForEntries
        && !m_figuresRead && !m_scopeRebuild.isActive() && m_engine->modelContext().isWhole()
        && m_rowsUserId == currentUserId() && m_figuresWorkspaceId == currentWorkspaceId()
        && isScopeIdGiven(m_rowsUserId) && isScopeIdGiven(m_figuresWorkspaceId)
        && change.objectIds.size() <= changedTasksRead;
}

void TaskListModel::onStoreChanged(const ModelChange &change)
{
    if (change.touches<TaskItem>() || change.touches<Project>() || change.touches<Client>())
        m_searchKeys.clear();
    // The rest of a launch's read: the rows read every entry already, or wait for it in the queue.
    if (change.origin == ModelChange::Origin::Load && (m_readEveryEntry || m_waitingForEntries))
        return;
    if (!m_appeared || !(change.touches<TaskItem>() || change.touches<TimeEntry>()))
        return;
    // A start, stop or edit changes a task or two: a pass over every entry for it would hold the
    // window for long with years of entries.
    if (!readsOnlyChangedTasks(change)) {
        rebuildAll();
        return;
    }
    TaskListOrdering::updateEntryFigures(
        m_figures, change.objectIds, m_engine->modelContext(), m_figuresWorkspaceId, m_rowsUserId);
    m_rows.setStoppedDurations(m_figures.stoppedDurations);
    rebuildDisplayedTasks();
}

void TaskListModel::rebuildRecencyAndDurations()
{
    if (!m_engine)
        return;
    const std::optional<QUuid> workspaceId = currentWorkspaceId();
    const std::optional<QUuid> userId = currentUserId();
    m_rowsUserId = userId;
    m_figuresWorkspaceId = workspaceId;
    m_readEveryEntry = false;
    // Without both no entry is in scope: a launch signs in a turn before the workspace is read.
    if (!isScopeIdGiven(workspaceId) || !isScopeIdGiven(userId)) {
        m_figures = {};
        m_rows.setStoppedDurations(m_figures.stoppedDurations);
        return;
    }
    takeFigures(
        TaskListOrdering::entryFiguresByTask(ownEntries(userId), workspaceId, userId), workspaceId, userId);
}

void TaskListModel::rebuildDisplayedTasks()
{
    // A search typed meanwhile is taken up with the rows, once every entry is in.
    if (!m_engine || m_waitingForEntries)
        return;
    m_scheduledRefresh.stop();
    const TaskItem *running = m_card.runningTask();
    TaskListOrdering::Selection selection;
    selection.workspaceId = currentWorkspaceId();
    selection.userId = currentUserId();
    selection.runningTaskId = running ? std::optional<QUuid>(running->id()) : std::nullopt;
    selection.query = effectiveSearchQuery();
    if (m_engine->modelContext().hasChanges())
        m_searchKeys.clear();
    // Without both no task is in scope, and ranking them all would be for nothing. The ranking
    // orders by name itself: the tasks come in the store's order, not sorted first.
    const bool inScope = isScopeIdGiven(selection.workspaceId) && isScopeIdGiven(selection.userId);
    const std::vector<TaskItem *> tasks = inScope
        ? TaskListOrdering::displayedTasks(
            m_engine->modelContext().fetch<TaskItem>(), selection, m_figures.recency, &m_searchKeys)
        : std::vector<TaskItem *>();
    m_displayed.clear();
    m_displayed.reserve(tasks.size());
    for (TaskItem *task : tasks)
        m_displayed.emplace_back(task);
    if (!m_displayed.empty())
        m_hasShownContent = true;
    showVisibleRows();
    Q_EMIT displayedTasksChanged();
    Q_EMIT contentChanged();
}

void TaskListModel::rebuildForNewScope()
{
    // Rows of the scope left behind must not stay startable: they go now. Reading the new scope's
    // entries and tasks waits for the next turn, so a launch's hand-over does not hold the window
    // that long in one turn; the skeleton shows meanwhile.
    m_displayed.clear();
    showVisibleRows();
    m_scopeRebuild.start();
    Q_EMIT displayedTasksChanged();
    Q_EMIT contentChanged();
}

void TaskListModel::showVisibleRows()
{
    std::vector<TaskItem *> visible;
    const int shown = std::min(m_visibleLimit, displayedCount());
    visible.reserve(size_t(shown));
    for (int i = 0; i < shown; ++i) {
        if (TaskItem *task = m_displayed[size_t(i)].get())
            visible.push_back(task);
    }
    m_rows.setTasks(visible);
}

void TaskListModel::scheduleDisplayedTasksRefresh()
{
    m_visibleLimit = pageSize;
    // Restarting drops the pending rebuild: keystrokes 60 ms apart or closer rebuild once.
    m_scheduledRefresh.start();
}

void TaskListModel::startStoreHydrationGraceIfNeeded()
{
    if (!currentWorkspaceId() || m_didStartHydrationGrace)
        return;
    m_didStartHydrationGrace = true;
    QTimer::singleShot(storeHydrationGrace, this, [this] {
        m_storeHydrationGraceElapsed = true;
        Q_EMIT contentChanged();
    });
}

void TaskListModel::revealMoreTasks()
{
    if (m_visibleLimit >= displayedCount())
        return;
    m_visibleLimit = std::min(m_visibleLimit + pageSize, displayedCount());
    showVisibleRows();
    Q_EMIT displayedTasksChanged();
}

bool TaskListModel::clearSearchOnEscape()
{
    if (m_localSearchText.isEmpty())
        return false;
    setLocalSearchText(QString());
    return true;
}

void TaskListModel::toggleTimerFromRow(int row)
{
    TaskItem *task = m_rows.taskAt(row);
    if (!task || !m_engine)
        return;
    setLocalSearchText(QString());
    PopoverTaskListModel::toggleTimer(*m_engine, *task);
}

bool TaskListModel::canManageLocalTasks() const
{
    return !m_auth || !m_auth->isSignedIn();
}

bool TaskListModel::mayArchiveOrDelete(const TaskItem &task) const
{
    return canManageLocalTasks() && !task.supabaseId();
}

bool TaskListModel::canArchiveOrDeleteAt(int row) const
{
    const TaskItem *task = m_rows.taskAt(row);
    return task && mayArchiveOrDelete(*task);
}

bool TaskListModel::isArchivedAt(int row) const
{
    const TaskItem *task = m_rows.taskAt(row);
    return task && task->isArchived();
}

void TaskListModel::toggleArchivedAt(int row)
{
    if (TaskItem *task = m_rows.taskAt(row))
        toggleArchived(*task);
}

void TaskListModel::toggleArchived(TaskItem &task)
{
    if (!m_engine || !mayArchiveOrDelete(task))
        return;
    task.setArchived(!task.isArchived());
    task.setUpdatedAt(m_engine->now());
    saveModelChanges(u"archive task"_s);
}

void TaskListModel::requestDeleteAt(int row)
{
    if (TaskItem *task = m_rows.taskAt(row))
        requestDelete(*task);
}

void TaskListModel::requestDelete(TaskItem &task)
{
    if (!mayArchiveOrDelete(task))
        return;
    m_deletingTask = ModelRef<TaskItem>(&task);
    m_showDeleteConfirm = true;
    Q_EMIT deleteConfirmChanged();
}

QString TaskListModel::deleteMessage() const
{
    const TaskItem *task = m_deletingTask.get();
    if (!task)
        return {};
    return u"\"%1\" has %2 time entry/entries. Deleting it will remove all associated time entries."_s.arg(
        task->name(), QString::number(task->timeEntries().size()));
}

void TaskListModel::confirmDelete()
{
    m_showDeleteConfirm = false;
    // A sync or another delete may have removed it while the question stood.
    if (TaskItem *task = m_deletingTask.get())
        deleteTask(*task);
    Q_EMIT deleteConfirmChanged();
}

void TaskListModel::cancelDelete()
{
    if (!m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = false;
    Q_EMIT deleteConfirmChanged();
}

void TaskListModel::deleteTask(TaskItem &task)
{
    if (!m_engine || !mayArchiveOrDelete(task))
        return;
    m_engine->modelContext().remove(&task);
    saveModelChanges(u"delete task"_s);
}

void TaskListModel::saveModelChanges(const QString &reason)
{
    try {
        m_engine->modelContext().save(reason);
    } catch (const StoreError &error) {
        qCCritical(lcTaskList, "Failed to save model changes during %s: %s", qUtf8Printable(reason),
            qUtf8Printable(error.message()));
    }
}
