#include "tracking/views/ledger/TrackingLedgerModel.h"

#include "calendar/CalendarEventTracker.h"
#include "calendar/CalendarMatcher.h"
#include "calendar/CalendarService.h"
#include "calendar/CalendarTaskCorrectionStore.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SettledChanges.h"
#include "platform/store/WholeStoreReads.h"
#include "timer/TimeEntryWriter.h"
#include "timer/TimerEngine.h"
#include "tracking/grouping/LedgerGrouping.h"
#include "tracking/views/ledger/LedgerOrderings.h"
#include "tracking/views/ledger/MeetingStartAlerts.h"

using namespace Qt::StringLiterals;

namespace {

const QString calendarMeetingAttentionEnabledKey = u"calendarMeetingAttentionEnabled"_s;

QStringList eventIds(const QList<CalendarEventSnapshot> &events)
{
    QStringList ids;
    ids.reserve(events.size());
    for (const CalendarEventSnapshot &event : events)
        ids.append(event.id);
    return ids;
}

} // namespace

TrackingLedgerModel::TrackingLedgerModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_corrections(new CalendarTaskCorrectionStore(m_services.settings, this))
    , m_matcher(new CalendarMatcher(m_services.engine->modelContext(), *m_corrections, this))
    , m_tracker(new CalendarEventTracker(*m_services.engine, *m_matcher, this))
    , m_storeChanges(new SettledChanges(m_services.engine->modelContext(), this))
{
    m_alerts = new MeetingStartAlerts(*m_services.calendar, *m_services.settings, *m_services.clock,
        m_services.notifications,
        {
            .makePrompt
            = [this](const CalendarEventSnapshot &event) { return makeCalendarStartPrompt(event); },
            .isSheetOpen = [this] { return m_calendarStartPrompt || m_calendarClickPrompt; },
            .openPrompt =
                [this](const CalendarStartPrompt &prompt) {
                    m_calendarStartPrompt = prompt;
                    Q_EMIT promptsChanged();
                },
            .isApplicationActive = m_services.isApplicationActive,
        },
        this);
    m_tracker->setTaxonomySync(m_services.taxonomy);
    m_scopeReload.setSingleShot(true);
    m_scopeReload.setInterval(0);
    connect(&m_scopeReload, &QTimer::timeout, this, &TrackingLedgerModel::reloadDisplayedEntries);
    m_matchIndexRefresh.setSingleShot(true);
    m_matchIndexRefresh.setInterval(0);
    connect(&m_matchIndexRefresh, &QTimer::timeout, this, &TrackingLedgerModel::refreshMatchIndex);
    m_selectedDay = today();
    m_lastWorkspaceId = workspaceId();
    m_lastUserId = userId();
    scopeChanged();
    // Hidden, the ledger follows nothing: an entry deleted meanwhile must not stay behind as a
    // pointer in the snapshot. It lets go of them all; showing it again rebuilds it.
    connect(
        &m_services.engine->modelContext(), &ModelContext::changed, this, [this](const ModelChange &change) {
            if (change.touches<TimeEntry>())
                m_entriesReadAhead.reset();
            if (!m_shown && change.touches<TimeEntry>()) {
                m_entriesCurrent = false;
                dropHeldEntries();
            }
        });
}

void TrackingLedgerModel::dropHeldEntries()
{
    // Rebuilt from the store, so no pointer of an entry deleted meanwhile stays behind.
    refreshLedgerSnapshot();
}

TrackingLedgerModel::~TrackingLedgerModel()
{
    stopObserving();
}

std::optional<QUuid> TrackingLedgerModel::workspaceId() const
{
    return m_services.engine->currentWorkspaceId();
}

std::optional<QUuid> TrackingLedgerModel::userId() const
{
    return m_sessionPhase == SessionPhase::SignedIn ? m_services.engine->currentUserId() : std::nullopt;
}

QDateTime TrackingLedgerModel::now() const
{
    return m_services.clock->now();
}

QDate TrackingLedgerModel::today() const
{
    return now().toTimeZone(m_services.timeZone).date();
}

void TrackingLedgerModel::setSessionPhase(SessionPhase phase)
{
    if (m_sessionPhase == phase)
        return;
    m_sessionPhase = phase;
    scopeChanged();
    Q_EMIT sessionPhaseChanged();
    Q_EMIT mainAreaChanged();
}

// Lifecycle

void TrackingLedgerModel::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    observe();
    startHydrationGrace();
    if (m_entriesCurrent && m_entriesScope == std::pair(workspaceId(), userId()))
        refreshLedgerSnapshot();
    else
        reloadDisplayedEntries();
    // Its sources walk every task: not in the turn that makes the screen.
    m_matchIndexRefresh.start();
    m_alerts->startCalendarMonitoring();
    Q_EMIT shownChanged();
}

void TrackingLedgerModel::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    stopObserving();
    m_scopeReload.stop();
    m_matchIndexRefresh.stop();
    m_matcher->cancelIndexBuild();
    m_alerts->stopCalendarMonitoring();
    Q_EMIT shownChanged();
}

void TrackingLedgerModel::observe()
{
    TimerEngine &engine = *m_services.engine;
    // Every save is followed from the ids it touched; the notice after it then has nothing new. A
    // notice no save came before (another part of the program asking) reads everything again.
    m_followedSinceNotice = false;
    m_entriesChanged = engine.environment().notifications->observe(
        AppNotificationName::timeEntriesChanged, this, [this](const AppNotification &) {
            if (std::exchange(m_followedSinceNotice, false))
                return;
            reloadDisplayedEntries();
        });
    m_connections.append(
        connect(&engine.modelContext(), &ModelContext::changed, this, [this](const ModelChange &change) {
            if (!change.touches<TimeEntry>())
                return;
            // Waiting for the rest of a launch's read: the reload queued for it reads every entry.
            if (m_waitingForEntries && !m_entriesCurrent)
                return;
            if (change.origin == ModelChange::Origin::Load && m_entriesCurrent && m_entriesReadWhole)
                return;
            m_followedSinceNotice = true;
            followEntryChanges(change.objectIds);
        }));
    // A pull's slices: the index is read again from every task once, after the last.
    m_connections.append(
        connect(m_storeChanges, &SettledChanges::changed, this, &TrackingLedgerModel::refreshMatchIndex));
    const auto onScope = [this] {
        scopeChanged();
        const std::optional<QUuid> workspace = workspaceId();
        const std::optional<QUuid> user = userId();
        const bool workspaceMoved = workspace != m_lastWorkspaceId;
        const bool userMoved = user != m_lastUserId;
        m_lastWorkspaceId = workspace;
        m_lastUserId = user;
        if (workspaceMoved)
            startHydrationGrace();
        if (workspaceMoved || userMoved)
            reloadForNewScope();
    };
    // Changes count from the values at appearance on; a sign-in while hidden was not followed.
    scopeChanged();
    m_lastWorkspaceId = workspaceId();
    m_lastUserId = userId();
    m_connections.append(connect(&engine, &TimerEngine::currentWorkspaceIdChanged, this, onScope));
    m_connections.append(connect(&engine, &TimerEngine::currentUserIdChanged, this, onScope));
    m_connections.append(connect(this, &TrackingLedgerModel::sessionPhaseChanged, this, onScope));
    m_lastEventIds = eventIds(m_services.calendar->events());
    m_lastAccessGranted = calendarAccessGranted();
    m_connections.append(connect(m_services.calendar, &CalendarService::eventsChanged, this,
        &TrackingLedgerModel::calendarEventsChanged));
    m_connections.append(connect(m_services.calendar, &CalendarService::authorizationStatusChanged, this,
        &TrackingLedgerModel::calendarAccessChanged));
    m_connections.append(connect(m_services.calendar, &CalendarService::optimisticAccessGrantChanged, this,
        &TrackingLedgerModel::calendarAccessChanged));
    m_connections.append(
        connect(m_services.settings, &Settings::valueChanged, this, [this](const QString &key) {
            if (key == MeetingStartAlerts::calendarEventsEnabledKey)
                calendarEventsSettingChanged();
            else if (key == calendarMeetingAttentionEnabledKey
                || key == MeetingStartAlerts::calendarStartAlertsEnabledKey)
                m_services.settings->sync();
        }));
}

void TrackingLedgerModel::stopObserving()
{
    m_entriesChanged = {};
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void TrackingLedgerModel::scopeChanged()
{
    m_matcher->setScope(workspaceId(), userId());
    m_tracker->setWorkspaceId(workspaceId());
    m_tracker->setSignedIn(userId().has_value());
}

void TrackingLedgerModel::calendarEventsChanged()
{
    const QStringList ids = eventIds(m_services.calendar->events());
    if (ids == m_lastEventIds)
        return;
    m_lastEventIds = ids;
    if (m_matchIndexWaiting)
        m_matchIndexRefresh.start();
    reloadDisplayedEntries();
}

void TrackingLedgerModel::calendarAccessChanged()
{
    const bool granted = calendarAccessGranted();
    if (granted == m_lastAccessGranted)
        return;
    m_lastAccessGranted = granted;
    if (m_matchIndexWaiting)
        m_matchIndexRefresh.start();
    // Access changes the calendar's rows, not which entries show: shown entries are not read again.
    if (m_entriesCurrent && m_entriesScope == std::pair(workspaceId(), userId()))
        refreshLedgerSnapshot();
    else
        reloadDisplayedEntries();
}

void TrackingLedgerModel::calendarEventsSettingChanged()
{
    m_services.settings->sync();
    if (calendarEventsEnabled())
        m_alerts->startCalendarMonitoring();
    else
        m_alerts->stopCalendarMonitoring();
    if (m_matchIndexWaiting)
        m_matchIndexRefresh.start();
    reloadDisplayedEntries();
}

void TrackingLedgerModel::refreshMatchIndex()
{
    // The index folds the texts of every task, project and client (over a megabyte for an agency)
    // and serves only the meetings the calendar shows: without one it waits, its sources stale.
    m_matchIndexWaiting
        = !calendarAccessGranted() || !calendarEventsEnabled() || m_services.calendar->events().isEmpty();
    if (!m_matchIndexWaiting)
        m_matcher->refreshCalendarMatchIndex();
}

bool TrackingLedgerModel::calendarAccessGranted() const
{
    return MeetingStartAlerts::isAccessGranted(*m_services.calendar);
}

bool TrackingLedgerModel::calendarEventsEnabled() const
{
    return m_services.settings->boolean(MeetingStartAlerts::calendarEventsEnabledKey).value_or(true);
}

void TrackingLedgerModel::startHydrationGrace()
{
    if (!workspaceId() || m_didStartHydrationGrace)
        return;
    m_didStartHydrationGrace = true;
    BackgroundTask::start(
        this, [](QPointer<TrackingLedgerModel> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(
                self->m_services.clock, std::chrono::milliseconds(hydrationGraceMilliseconds), token);
            // Cancelled or not, the grace is over.
            if (self)
                self->setMainAreaFlags(self->m_hasShownContent, true);
        });
}

void TrackingLedgerModel::setMainAreaFlags(bool hasShownContent, bool graceElapsed)
{
    if (m_hasShownContent == hasShownContent && m_storeHydrationGraceElapsed == graceElapsed)
        return;
    m_hasShownContent = hasShownContent;
    m_storeHydrationGraceElapsed = graceElapsed;
    Q_EMIT mainAreaChanged();
}

// Snapshot

LedgerSnapshotInputs TrackingLedgerModel::snapshotInputs() const
{
    return {
        .workspaceId = workspaceId(),
        .userId = userId(),
        .selectedDay = m_selectedDay,
        .timeZone = m_services.timeZone,
        .now = now(),
        .calendarAccessGranted = calendarAccessGranted(),
        .calendarEventsEnabled = calendarEventsEnabled(),
        .calendarEvents = m_services.calendar->events(),
        .hiddenCalendarProposalIds = m_hiddenCalendarProposalIds,
        .cachedEntries = &m_entries,
        .cachedGroupedByDay = &m_entries.byDay(),
        .entryCache = m_shown ? &m_entries : nullptr,
    };
}

void TrackingLedgerModel::reloadForNewScope()
{
    // Signed out or without a workspace, the screen shows at once what it has.
    if (!workspaceId() || !userId()) {
        reloadDisplayedEntries();
        return;
    }
    // The entries of the scope left behind go now; reading the new scope's waits for the next turn,
    // so a launch's hand-over does not hold the window that long in one turn. The placeholder shows
    // meanwhile.
    m_entries.reload({}, m_services.timeZone);
    m_entriesCurrent = false;
    m_scopeReload.start();
    refreshLedgerSnapshot();
}

void TrackingLedgerModel::reloadDisplayedEntries()
{
    m_scopeReload.stop();
    m_waitingForEntries = false;
    m_entriesReadAhead.reset();
    // Every entry of the scope is listed. While the rest of a launch's read is still coming the
    // placeholder stays, rather than days missing; taking the rest in now would hold the window
    // until the store's reading thread is done.
    ModelContext &store = m_services.engine->modelContext();
    if (workspaceId() && userId() && !store.holdsAll(TimeEntry::entity())) {
        m_waitingForEntries = true;
        m_entries.reload({}, m_services.timeZone);
        m_entriesCurrent = false;
        WholeStoreReads::of(store).queue(this, [this] { readEveryEntryThenSnapshot(); });
        refreshLedgerSnapshot();
        return;
    }
    readEntries();
    refreshLedgerSnapshot();
}

void TrackingLedgerModel::readEntries()
{
    const std::pair scope(workspaceId(), userId());
    std::optional<ReadAhead> readAhead = std::exchange(m_entriesReadAhead, std::nullopt);
    m_entries.reload(readAhead && readAhead->scope == scope
            ? std::move(readAhead->entries)
            : LedgerSnapshotBuilder::entriesInScope(
                m_services.engine->modelContext(), scope.first, scope.second),
        m_services.timeZone);
    m_entriesReadWhole = m_services.engine->modelContext().isWhole();
    m_entriesCurrent = true;
    m_entriesScope = {workspaceId(), userId()};
}

bool TrackingLedgerModel::waitsToReadEveryEntry()
{
    if (!m_waitingForEntries)
        return false;
    // Hidden meanwhile: showing it again reads them.
    if (!m_shown) {
        m_waitingForEntries = false;
        m_entriesReadAhead.reset();
        return false;
    }
    return true;
}

void TrackingLedgerModel::readEveryEntryThenSnapshot()
{
    if (!waitsToReadEveryEntry())
        return;
    // The entries, their days and the snapshot each take a turn of their own: with the passes over
    // every entry, one turn would keep a click waiting too long. The placeholder stays until the
    // snapshot; saves are followed once the days are read, and a save before drops the entries read.
    ModelContext &store = m_services.engine->modelContext();
    m_entriesReadAhead = ReadAhead {
        {workspaceId(), userId()}, LedgerSnapshotBuilder::entriesInScope(store, workspaceId(), userId())};
    WholeStoreReads::of(store).queue(this, [this, &store] {
        if (!waitsToReadEveryEntry())
            return;
        readEntries();
        WholeStoreReads::of(store).queue(this, [this] {
            if (!std::exchange(m_waitingForEntries, false))
                return;
            refreshLedgerSnapshot();
        });
    });
}

void TrackingLedgerModel::followEntryChanges(const QSet<QUuid> &ids)
{
    // A large batch (a pull) is cheaper read again whole than followed id by id.
    constexpr qsizetype followLimit = 2000;
    if (ids.size() > followLimit) {
        reloadDisplayedEntries();
        return;
    }
    const std::optional<QUuid> workspace = workspaceId();
    const std::optional<QUuid> user = userId();
    if (!workspace || !user) {
        reloadDisplayedEntries();
        return;
    }
    m_entries.follow(m_services.engine->modelContext(), ids,
        [&](const TimeEntry &entry) { return entry.isInScope(workspace, user); });
    refreshLedgerSnapshot();
}

void TrackingLedgerModel::refreshLedgerSnapshot()
{
    setSnapshot(
        LedgerSnapshotBuilder::makeLedgerSnapshot(m_services.engine->modelContext(), snapshotInputs()));
    if (!m_entries.isEmpty())
        setMainAreaFlags(true, m_storeHydrationGraceElapsed);
}

void TrackingLedgerModel::setSnapshot(TrackingLedgerSnapshot snapshot)
{
    m_snapshot = std::move(snapshot);
    Q_EMIT snapshotChanged();
    Q_EMIT mainAreaChanged();
}

void TrackingLedgerModel::setSelectedDay(QDate day)
{
    if (!day.isValid() || day == m_selectedDay)
        return;
    m_selectedDay = day;
    Q_EMIT selectedDayChanged();
    refreshLedgerSnapshot();
}

void TrackingLedgerModel::setDisplayMode(TrackingDisplayMode mode)
{
    if (m_displayMode == mode)
        return;
    m_displayMode = mode;
    Q_EMIT displayModeChanged();
    Q_EMIT mainAreaChanged();
}

bool TrackingLedgerModel::showsContent() const
{
    if (m_scopeReload.isActive() || m_waitingForEntries)
        return m_displayMode == TrackingDisplayMode::Edit;
    return m_snapshot.hasEntries || !m_snapshot.selectedDayCalendarEvents.isEmpty()
        || m_displayMode == TrackingDisplayMode::Edit;
}

bool TrackingLedgerModel::showsLoadingPlaceholder() const
{
    if (showsContent())
        return false;
    if (m_scopeReload.isActive() || m_waitingForEntries)
        return true;
    if (m_hasShownContent)
        return false;
    if (m_sessionPhase == SessionPhase::Authenticating)
        return true;
    return m_sessionPhase == SessionPhase::SignedIn && (!workspaceId() || !m_storeHydrationGraceElapsed);
}

// Calendar proposals

CalendarStartPrompt TrackingLedgerModel::makeCalendarStartPrompt(const CalendarEventSnapshot &event) const
{
    CalendarStartPrompt prompt;
    prompt.id = event.id;
    prompt.event = event;
    prompt.title = event.title.isEmpty() ? u"Meeting"_s : event.title;
    TaskItem *task = m_matcher->suggestTask(event);
    prompt.setSuggestedTask(task);
    prompt.setSuggestedProject(task && task->project() ? task->project() : m_matcher->suggestProject(event));
    prompt.note = CalendarEventTracker::calendarDefaultNote(event);
    return prompt;
}

const CalendarEventSnapshot *TrackingLedgerModel::selectedDayEvent(const QString &eventId) const
{
    for (const CalendarEventSnapshot &event : m_snapshot.selectedDayCalendarEvents) {
        if (event.id == eventId)
            return &event;
    }
    return nullptr;
}

bool TrackingLedgerModel::isCurrent(const CalendarEventSnapshot &event) const
{
    const QDateTime at = now();
    return event.startDate <= at && at <= event.endDate;
}

bool TrackingLedgerModel::hasTaskCorrection(const CalendarEventSnapshot &event) const
{
    return m_corrections->hasCorrection(event.id, event.title, workspaceId());
}

void TrackingLedgerModel::openProposal(const QString &eventId)
{
    if (const CalendarEventSnapshot *event = selectedDayEvent(eventId)) {
        m_calendarClickPrompt = makeCalendarStartPrompt(*event);
        Q_EMIT promptsChanged();
    }
}

void TrackingLedgerModel::ignoreProposal(const QString &eventId)
{
    hideProposal(eventId);
}

void TrackingLedgerModel::hideProposal(const QString &eventId)
{
    if (m_hiddenCalendarProposalIds.contains(eventId))
        return;
    m_hiddenCalendarProposalIds.insert(eventId);
    reloadDisplayedEntries();
}

void TrackingLedgerModel::selectProposalTask(const QString &eventId, TaskItem &task)
{
    const CalendarEventSnapshot *event = selectedDayEvent(eventId);
    if (!event)
        return;
    m_corrections->setCorrection(event->id, event->title, task.id(), workspaceId());
    replacePromptsFor(eventId);
    Q_EMIT snapshotChanged(); // the rows' match lines follow the new correction
}

void TrackingLedgerModel::clearProposalTaskCorrection(const QString &eventId)
{
    const CalendarEventSnapshot *event = selectedDayEvent(eventId);
    if (!event)
        return;
    m_corrections->removeCorrection(event->id, event->title, workspaceId());
    Q_EMIT snapshotChanged();
}

void TrackingLedgerModel::replacePromptsFor(const QString &eventId)
{
    bool replaced = false;
    for (std::optional<CalendarStartPrompt> *prompt : {&m_calendarStartPrompt, &m_calendarClickPrompt}) {
        if (*prompt && (*prompt)->id == eventId) {
            *prompt = makeCalendarStartPrompt((*prompt)->event);
            replaced = true;
        }
    }
    if (replaced)
        Q_EMIT promptsChanged();
}

// Tracking sheet actions

void TrackingLedgerModel::cancelCalendarPrompt()
{
    m_calendarStartPrompt.reset();
    m_calendarClickPrompt.reset();
    Q_EMIT promptsChanged();
}

void TrackingLedgerModel::rememberCalendarCorrection(const CalendarStartPrompt &prompt, const TaskItem *task)
{
    if (!task || (prompt.suggestedTask() && prompt.suggestedTask()->id() == task->id()))
        return;
    m_corrections->setCorrection(prompt.event.id, prompt.event.title, task->id(), workspaceId());
}

void TrackingLedgerModel::finishCalendarPrompt(const CalendarStartPrompt &prompt)
{
    m_calendarStartPrompt.reset();
    m_calendarClickPrompt.reset();
    m_alerts->markAlerted(prompt.event.id);
    Q_EMIT promptsChanged();
    hideProposal(prompt.event.id);
}

void TrackingLedgerModel::startExistingTask(
    const CalendarStartPrompt &prompt, TaskItem &task, const QString &note)
{
    rememberCalendarCorrection(prompt, &task);
    if (!m_tracker->hasTrackedCalendarEvent(prompt.event, &task, note))
        m_services.engine->start(task, note);
    finishCalendarPrompt(prompt);
}

void TrackingLedgerModel::createTaskAndStart(
    const CalendarStartPrompt &prompt, const QString &taskName, Project *project, const QString &note)
{
    if (!m_tracker->hasTrackedCalendarEvent(prompt.event, prompt.suggestedTask(), note)) {
        TaskItem *task = m_tracker->createCalendarTask(prompt.event, taskName, project, note);
        m_services.engine->start(*task, note);
        m_tracker->writeTaskThrough(*task);
    }
    finishCalendarPrompt(prompt);
}

void TrackingLedgerModel::addScheduledEntry(const CalendarStartPrompt &prompt, TaskItem *task,
    const QString &taskName, Project *project, const QString &note)
{
    if (task)
        rememberCalendarCorrection(prompt, task);
    if (!m_tracker->hasTrackedCalendarEvent(prompt.event, task ? task : prompt.suggestedTask(), note)) {
        TaskItem *entryTask
            = task ? task : m_tracker->createCalendarTask(prompt.event, taskName, project, note);
        m_tracker->insertScheduledEntry(prompt.event, *entryTask, note);
    }
    finishCalendarPrompt(prompt);
    reloadDisplayedEntries();
}

// Deletion

void TrackingLedgerModel::requestEntryDeletion(const QUuid &entryId)
{
    const TimeEntry *entry = m_services.engine->modelContext().find<TimeEntry>(entryId);
    if (!entry || entry->isRunning())
        return;
    const TaskItem *task = entry->task();
    m_entryDeletionRequest = LedgerEntryDeletionRequest {entryId, task ? task->name() : u"Untitled"_s};
    Q_EMIT entryDeletionChanged();
}

void TrackingLedgerModel::cancelEntryDeletion()
{
    if (!m_entryDeletionRequest)
        return;
    m_entryDeletionRequest.reset();
    Q_EMIT entryDeletionChanged();
}

void TrackingLedgerModel::confirmEntryDeletion()
{
    if (!m_entryDeletionRequest)
        return;
    const QUuid id = m_entryDeletionRequest->id;
    m_entryDeletionRequest.reset();
    m_deletionErrorMessage.clear();
    Q_EMIT entryDeletionChanged();
    if (m_expandedEntryIds.remove(id))
        Q_EMIT expandedEntryIdsChanged();
    setSnapshot({});
    m_entries.remove(m_services.engine->modelContext(), id);
    // One turn of the event loop lets the screen drop the row before the store work.
    BackgroundTask::start(
        this, [id](QPointer<TrackingLedgerModel> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (self)
                self->deleteEntryFromStore(id);
        });
}

void TrackingLedgerModel::deleteEntryFromStore(const QUuid &entryId)
{
    if (TimeEntryWriter(*m_services.engine).remove(entryId).outcome == EntryDeletion::Outcome::Failed) {
        m_deletionErrorMessage = deletionFailedMessage;
        Q_EMIT entryDeletionChanged();
    }
    reloadDisplayedEntries();
}

void TrackingLedgerModel::dismissDeletionError()
{
    if (m_deletionErrorMessage.isEmpty())
        return;
    m_deletionErrorMessage.clear();
    Q_EMIT entryDeletionChanged();
}

// Rows

void TrackingLedgerModel::toggleExpanded(const QUuid &entryId)
{
    if (!m_expandedEntryIds.remove(entryId))
        m_expandedEntryIds.insert(entryId);
    Q_EMIT expandedEntryIdsChanged();
}

void TrackingLedgerModel::setShowNewEntrySheet(bool show)
{
    if (m_showNewEntrySheet == show)
        return;
    m_showNewEntrySheet = show;
    Q_EMIT showNewEntrySheetChanged();
}
