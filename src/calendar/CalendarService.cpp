#include "calendar/CalendarService.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCalendarService, "com.fernlake.Velto.CalendarService")

CalendarService::CalendarService(
    EventStore *eventStore, Settings *settings, Clock *clock, const QTimeZone &timeZone, QObject *parent)
    : CalendarService([eventStore] { return eventStore; }, settings, clock, timeZone, parent)
{
    refreshAuthorizationStatus();
    if (hasCalendarAccess()) {
        reloadCalendars();
        reloadTodayEvents();
    } else {
        setEvents({});
        setCalendars({});
    }
}

CalendarService::CalendarService(CalendarStore::EventStoreFactory makeEventStore, Settings *settings,
    Clock *clock, const QTimeZone &timeZone, QObject *parent)
    : QObject(parent)
    , m_store([this, make = std::move(makeEventStore)] {
        EventStore *eventStore = make();
        if (eventStore && !eventStore->parent())
            eventStore->setParent(this);
        return eventStore;
    })
    , m_settings(settings)
    , m_clock(clock)
    , m_timeZone(timeZone)
{
    m_selectedCalendarIds = storedSelection();
    // Another instance's choice reaches this one at once, not only at its next start.
    m_settings->watch(selectedCalendarIdsKey, this, [this] {
        const QSet<QString> before = m_selectedCalendarIds;
        adoptStoredSelection();
        if (m_selectedCalendarIds != before && hasCalendarAccess())
            reloadTodayEvents();
    });
}

template <typename Change> void CalendarService::changingDerived(Change change)
{
    const QString summary = selectionSummary();
    change();
    if (selectionSummary() != summary)
        Q_EMIT selectionSummaryChanged();
}

void CalendarService::setEvents(const QList<CalendarEventSnapshot> &events)
{
    if (m_events == events)
        return;
    m_events = events;
    Q_EMIT eventsChanged();
}

void CalendarService::setCalendars(const QList<CalendarSourceOption> &calendars)
{
    if (m_calendars == calendars)
        return;
    changingDerived([&] { m_calendars = calendars; });
    Q_EMIT calendarsChanged();
}

bool CalendarService::hasCalendarAccess() const
{
    return m_authorizationStatus == CalendarAuthorizationStatus::FullAccess || m_optimisticAccessGrant;
}

bool CalendarService::canRequestAccess() const
{
    return m_authorizationStatus == CalendarAuthorizationStatus::NotDetermined
        || m_authorizationStatus == CalendarAuthorizationStatus::WriteOnly;
}

QString CalendarService::selectionSummary() const
{
    if (m_selectedCalendarIds.isEmpty())
        return u"All calendars"_s;
    const auto count = std::count_if(m_calendars.begin(), m_calendars.end(),
        [this](const CalendarSourceOption &calendar) { return m_selectedCalendarIds.contains(calendar.id); });
    return count == 1 ? u"1 calendar"_s : QString::number(count) + u" calendars"_s;
}

void CalendarService::refreshAuthorizationStatus()
{
    if (m_isRequestingAccess)
        return;
    const CalendarAuthorizationStatus status = m_store.eventStore()->authorizationStatus();
    switch (status) {
    case CalendarAuthorizationStatus::Restricted:
    case CalendarAuthorizationStatus::Denied:
        setOptimisticAccessGrant(false);
        m_settings->setValue(calendarAccessGrantedKey, false);
        setAuthorizationStatus(status);
        break;
    case CalendarAuthorizationStatus::FullAccess:
        setOptimisticAccessGrant(false);
        m_settings->setValue(calendarAccessGrantedKey, true);
        setAuthorizationStatus(status);
        break;
    case CalendarAuthorizationStatus::NotDetermined:
    case CalendarAuthorizationStatus::WriteOnly:
        if (!m_optimisticAccessGrant)
            setAuthorizationStatus(status);
        break;
    default:
        setOptimisticAccessGrant(false);
        setAuthorizationStatus(status);
        break;
    }
}

void CalendarService::requestAccess()
{
    if (m_isRequestingAccess)
        return;
    setRequestingAccess(true);
    setErrorMessage(std::nullopt);
    BackgroundTask::start(this, [](QPointer<CalendarService> self, CancellationToken token) -> QCoro::Task<> {
        const CalendarAccessOutcome outcome = co_await self->m_store.eventStore()->requestFullAccess();
        if (!self || token.isCancelled())
            co_return;
        self->finishAccessRequest(outcome);
    });
}

void CalendarService::finishAccessRequest(const CalendarAccessOutcome &outcome)
{
    // Read directly: the optimistic grant must not hide what the store now says.
    setAuthorizationStatus(m_store.eventStore()->authorizationStatus());
    if (outcome.error) {
        setEvents({});
        setCalendars({});
        setErrorMessage(outcome.error);
        veltoLog(lcCalendarService, "CalendarService") << "Access request failed: " << *outcome.error;
    } else if (outcome.granted) {
        setOptimisticAccessGrant(true);
        m_settings->setValue(calendarAccessGrantedKey, true);
        m_settings->sync();
        setAuthorizationStatus(CalendarAuthorizationStatus::FullAccess);
        reloadCalendars();
        reloadTodayEvents();
    } else if (hasCalendarAccess()) {
        reloadCalendars();
        reloadTodayEvents();
    } else {
        setEvents({});
        setCalendars({});
        setErrorMessage(accessNotGrantedMessage);
    }
    // Cleared only now, so the refreshes at the start of the reloads above leave the granted
    // status alone.
    setRequestingAccess(false);
}

void CalendarService::reloadAll()
{
    refreshAuthorizationStatus();
    if (!hasCalendarAccess()) {
        setEvents({});
        setCalendars({});
        return;
    }
    reloadCalendars();
    reloadTodayEvents();
}

void CalendarService::reloadCalendars()
{
    refreshAuthorizationStatus();
    if (!hasCalendarAccess()) {
        setCalendars({});
        return;
    }
    adoptStoredSelection();
    const qint64 generation = ++m_calendarsGeneration;
    BackgroundTask::start(this,
        [generation, store = QPointer(m_store.eventStore())](
            QPointer<CalendarService> self, CancellationToken token) -> QCoro::Task<> {
            const QList<CalendarSourceOption> calendars = co_await self->m_store.calendars();
            // A store that went away meanwhile stopped its read part-way: no answer to prune by.
            if (!self || token.isCancelled() || self->m_calendarsGeneration != generation || !store)
                co_return;
            self->applyCalendars(calendars);
        });
}

QString CalendarService::noCalendarsMessage() const
{
    EventStore *store = m_store.eventStore();
    return store ? store->noCalendarsMessage() : QString();
}

void CalendarService::applyCalendars(const QList<CalendarSourceOption> &calendars)
{
    setCalendars(calendars);
    // One empty read, as while an account syncs, must not wipe the person's choice.
    if (calendars.isEmpty()) {
        setErrorMessage(noCalendarsMessage());
        return;
    }
    // Pruned from the stored choice as it is now, so a newer choice made meanwhile is kept.
    adoptStoredSelection();
    if (!m_selectedCalendarIds.isEmpty()) {
        QSet<QString> existing;
        for (const CalendarSourceOption &calendar : calendars)
            existing.insert(calendar.id);
        const QSet<QString> pruned = QSet<QString>(m_selectedCalendarIds).intersect(existing);
        if (pruned != m_selectedCalendarIds) {
            setSelectionValue(pruned);
            storeSelection(pruned);
        }
    }
    if (m_errorMessage == noCalendarsMessage())
        setErrorMessage(std::nullopt);
}

void CalendarService::reloadTodayEvents()
{
    refreshAuthorizationStatus();
    if (!hasCalendarAccess()) {
        setEvents({});
        return;
    }
    if (m_calendars.isEmpty())
        reloadCalendars();
    adoptStoredSelection();
    // A calendar day: 23 or 25 hours on the days the clocks change.
    const QDate today = m_clock->now().toTimeZone(m_timeZone).date();
    const QDateTime start(today, QTime(0, 0), m_timeZone);
    const EventsRead read {m_selectedCalendarIds, start, start.addDays(1)};
    ++m_eventsGeneration;
    if (m_eventsReading) {
        m_nextEventsRead = read;
        return;
    }
    readEvents(read);
}

void CalendarService::readEvents(const EventsRead &read)
{
    m_eventsReading = true;
    const qint64 generation = m_eventsGeneration;
    BackgroundTask::start(
        this, [generation, read](QPointer<CalendarService> self, CancellationToken token) -> QCoro::Task<> {
            QList<CalendarEventSnapshot> events;
            try {
                events = co_await self->m_store.events(read.selection, read.start, read.end);
            } catch (...) {
                // A read that failed still ends, so the next one runs.
                if (self && !token.isCancelled())
                    self->finishEventsRead(generation, read, std::nullopt);
                throw;
            }
            if (!self || token.isCancelled())
                co_return;
            self->finishEventsRead(generation, read, events);
        });
}

void CalendarService::finishEventsRead(
    qint64 generation, const EventsRead &read, const std::optional<QList<CalendarEventSnapshot>> &events)
{
    m_eventsReading = false;
    const std::optional<EventsRead> next = std::exchange(m_nextEventsRead, std::nullopt);
    // Asked for again meanwhile: the answer still stands for the same calendars and day, and the
    // newest request is read once more after it.
    if (events && (m_eventsGeneration == generation || (next && *next == read)))
        setEvents(*events);
    if (next)
        readEvents(*next);
}

void CalendarService::setSelectedCalendarIds(const QSet<QString> &ids)
{
    setSelectionValue(ids);
    storeSelection(ids);
    reloadTodayEvents();
}

void CalendarService::setCalendarSelected(const QString &calendarId, bool selected)
{
    QSet<QString> ids = m_selectedCalendarIds;
    if (selected)
        ids.insert(calendarId);
    else
        ids.remove(calendarId);
    setSelectedCalendarIds(ids);
}

void CalendarService::selectAllCalendars()
{
    setSelectedCalendarIds({});
}

QStringList CalendarService::selectedCalendarIdList() const
{
    QStringList ids(m_selectedCalendarIds.begin(), m_selectedCalendarIds.end());
    ids.sort();
    return ids;
}

void CalendarService::setAuthorizationStatus(CalendarAuthorizationStatus status)
{
    if (m_authorizationStatus == status)
        return;
    const bool hadAccess = hasCalendarAccess();
    m_authorizationStatus = status;
    Q_EMIT authorizationStatusChanged();
    if (hadAccess != hasCalendarAccess())
        Q_EMIT hasCalendarAccessChanged();
}

void CalendarService::setOptimisticAccessGrant(bool granted)
{
    if (m_optimisticAccessGrant == granted)
        return;
    const bool hadAccess = hasCalendarAccess();
    m_optimisticAccessGrant = granted;
    Q_EMIT optimisticAccessGrantChanged();
    if (hadAccess != hasCalendarAccess())
        Q_EMIT hasCalendarAccessChanged();
}

void CalendarService::setRequestingAccess(bool requesting)
{
    if (m_isRequestingAccess == requesting)
        return;
    m_isRequestingAccess = requesting;
    Q_EMIT isRequestingAccessChanged();
}

void CalendarService::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void CalendarService::setSelectionValue(const QSet<QString> &ids)
{
    if (m_selectedCalendarIds == ids)
        return;
    changingDerived([&] { m_selectedCalendarIds = ids; });
    Q_EMIT selectedCalendarIdsChanged();
}

void CalendarService::storeSelection(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    list.sort();
    m_settings->setValue(selectedCalendarIdsKey, list);
    m_settings->sync();
}

QSet<QString> CalendarService::storedSelection() const
{
    const QStringList stored = m_settings->textList(selectedCalendarIdsKey).value_or(QStringList());
    return QSet<QString>(stored.begin(), stored.end());
}

void CalendarService::adoptStoredSelection()
{
    setSelectionValue(storedSelection());
}
