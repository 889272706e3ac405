#include "app/shell/menubar/PopoverModel.h"

#include "app/shell/menubar/PopoverStateBridge.h"
#include "app/shell/menubar/TaskSnapshot.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SettledChanges.h"
#include "timer/StoppedDurations.h"
#include "timer/TimerEngine.h"

using namespace Qt::StringLiterals;

PopoverModel::PopoverModel(TimerEngine *engine, PopoverStateBridge *popoverState, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_popoverState(popoverState)
    , m_tasks(engine)
{
    connect(new SettledChanges(engine->modelContext(), this), &SettledChanges::changed, this,
        [this](const ModelChange &change) {
            // The rows list tasks only: the rest of a launch's read brings none and changes none.
            if (change.origin == ModelChange::Origin::Load)
                return;
            if (change.touches<TaskItem>() || change.touches<Project>() || change.touches<Client>()
                || change.touches<TimeEntry>())
                rebuild();
        });
    m_scopeRebuild.setSingleShot(true);
    m_scopeRebuild.setInterval(0);
    connect(&m_scopeRebuild, &QTimer::timeout, this, &PopoverModel::rebuild);
    connect(engine, &TimerEngine::currentUserIdChanged, this, [this] {
        rebuildForNewScope();
        markStoppedDurationsDirty();
    });
    connect(engine, &TimerEngine::currentWorkspaceIdChanged, this, [this] {
        rebuildForNewScope();
        markStoppedDurationsDirty();
    });
    connect(engine, &TimerEngine::currentEntryChanged, this, [this] {
        m_tasks.refreshTimes();
        updateTicking();
    });
    connect(popoverState, &PopoverStateBridge::isOpenChanged, this, [this] {
        if (isOpen())
            refreshStoppedDurations();
        updateTicking();
    });
    if (NotificationCenter *notifications = engine->environment().notifications) {
        m_entriesChanged = notifications->observe(AppNotificationName::timeEntriesChanged, this,
            [this](const AppNotification &) { markStoppedDurationsDirty(); });
    }
    connect(&m_ticker, &LiveTicker::tick, &m_tasks, &PopoverTaskListModel::refreshRunningTime);
    rebuild();
}

void PopoverModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    setSelectedIndex(-1);
    rebuild();
    Q_EMIT searchTextChanged();
}

QString PopoverModel::sectionTitle() const
{
    return m_searchText.isEmpty() ? u"RECENT TASKS"_s : u"MATCHING TASKS"_s;
}

QString PopoverModel::emptyText() const
{
    return m_searchText.isEmpty() ? u"No tasks yet."_s : u"No results."_s;
}

void PopoverModel::rebuildForNewScope()
{
    if (isOpen()) {
        rebuild();
        return;
    }
    // Closed, the rows of the scope left behind go now and the new scope's follow on the next turn:
    // a launch hands over the user and the workspace in one turn with the main window's screens.
    const int before = count();
    m_tasks.setTasks({});
    if (count() != before)
        Q_EMIT countChanged();
    m_scopeRebuild.start();
}

void PopoverModel::rebuild()
{
    m_scopeRebuild.stop();
    if (!m_engine)
        return;
    FetchDescriptor<TaskItem> recent;
    recent.predicate = [](const TaskItem &task) { return !task.isArchived(); };
    recent.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)};
    const std::vector<TaskItem *> all = m_engine->modelContext().fetch(recent);
    const int before = count();
    m_tasks.setTasks(TaskSnapshot::taskSnapshot(
        all, m_engine->currentWorkspaceId(), m_engine->currentUserId(), m_searchText));
    if (count() != before)
        Q_EMIT countChanged();
}

void PopoverModel::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    m_tasks.setSelectedRow(index);
    Q_EMIT selectedIndexChanged();
}

bool PopoverModel::moveSelectionDown()
{
    const int rows = count();
    if (rows == 0)
        setSelectedIndex(-1);
    else
        setSelectedIndex(m_selectedIndex < 0 ? 0 : std::clamp(m_selectedIndex + 1, 0, rows - 1));
    return true;
}

bool PopoverModel::moveSelectionUp()
{
    const int rows = count();
    if (rows == 0)
        setSelectedIndex(-1);
    else
        setSelectedIndex(m_selectedIndex < 0 ? rows - 1 : std::clamp(m_selectedIndex - 1, 0, rows - 1));
    return true;
}

bool PopoverModel::activateSelection()
{
    if (!m_tasks.taskAt(m_selectedIndex) || !m_engine)
        return false;
    toggleTaskAt(m_selectedIndex);
    setSelectedIndex(-1);
    return true;
}

bool PopoverModel::clearSearch()
{
    if (m_searchText.isEmpty())
        return false;
    setSearchText(QString());
    return true;
}

void PopoverModel::toggleTaskAt(int row)
{
    TaskItem *task = m_tasks.taskAt(row);
    if (task && m_engine)
        PopoverTaskListModel::toggleTimer(*m_engine, *task);
}

void PopoverModel::contentAppeared()
{
    refreshStoppedDurations();
}

void PopoverModel::markStoppedDurationsDirty()
{
    m_stoppedDurationsDirty = true;
    if (isOpen())
        refreshStoppedDurations();
}

void PopoverModel::refreshStoppedDurations()
{
    if (!m_stoppedDurationsDirty || !m_engine)
        return;
    const std::optional<QUuid> userId = m_engine->currentUserId();
    if (!userId) {
        // Stays dirty, so the first refresh after a sign-in sums again.
        m_tasks.setStoppedDurations({});
        return;
    }
    FetchDescriptor<TimeEntry> finished;
    finished.predicate = [&userId](const TimeEntry &entry) {
        return entry.endedAt().has_value() && entry.userId() == userId;
    };
    m_tasks.setStoppedDurations(stoppedDurationsByTask(
        m_engine->modelContext().fetch(finished), m_engine->currentWorkspaceId(), userId));
    m_stoppedDurationsDirty = false;
}

void PopoverModel::updateTicking()
{
    m_ticker.setActive(isOpen() && m_engine && m_engine->isRunning());
}

bool PopoverModel::isOpen() const
{
    return m_popoverState && m_popoverState->isOpen();
}
