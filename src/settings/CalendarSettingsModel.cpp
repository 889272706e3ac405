#include "settings/CalendarSettingsModel.h"

#include "backend/AuthController.h"
#include "calendar/CalendarService.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "settings/SettingsEnvironment.h"
#include "settings/WorkWeek.h"
#include "sync/preferences/UserPreferencesState.h"
#include "sync/preferences/UserPreferencesSyncService.h"
#include "timer/TimerEngine.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

using namespace Qt::StringLiterals;
using Values = UserPreferenceValues;

namespace {

constexpr double totalsMinimumInterval = 10;

QVariantMap choice(int value, const QString &label)
{
    return {{u"value"_s, value}, {u"label"_s, label}};
}

QString hourLabel(int hour)
{
    // The person's short time of day, without seconds where the locale's short form has them.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(u"[:.]s+"_s));
    return locale.toString(QTime(hour, 0), format);
}

} // namespace

void CalendarSettingsModel::wire()
{
    const SettingsEnvironment::Services &services = environment()->services();
    m_calendar = new CalendarService(
        services.calendarStore, services.settings, services.clock, QTimeZone::systemTimeZone(), this);
    for (const auto signal : {&CalendarService::authorizationStatusChanged,
             &CalendarService::hasCalendarAccessChanged, &CalendarService::isRequestingAccessChanged,
             &CalendarService::errorMessageChanged, &CalendarService::calendarsChanged,
             &CalendarService::eventsChanged, &CalendarService::selectedCalendarIdsChanged})
        connect(m_calendar, signal, this, &CalendarSettingsModel::accessChanged);
    Q_EMIT environmentChanged();

    Settings *settings = this->settings();
    for (const QString &key : {eventsEnabledKey, meetingAttentionKey, startAlertsKey})
        settings->watch(key, this, [this] { Q_EMIT switchesChanged(); });
    for (const QString &key :
        {WorkWeek::workDaysKey, WorkWeek::startHourKey, WorkWeek::endHourKey, WorkWeek::breakMinutesKey})
        settings->watch(key, this, [this] { Q_EMIT weekChanged(); });
    settings->watch(Values::weekStartDayKey, this, [this] {
        Q_EMIT weekChanged();
        // A week start stored by someone else (a fetch) is sent back once, as every change of it is.
        if (isShown() && !m_writingWeekStart)
            sendWeekStart(weekStartDay());
    });
    if (AuthController *auth = services.auth) {
        connect(auth, &AuthController::authStateChanged, this,
            [this, previous = environment()->signedInUserId()]() mutable {
                const std::optional<QUuid> user = environment()->signedInUserId();
                if (user == previous)
                    return;
                previous = user;
                if (isShown())
                    fetchPreferences();
            });
    }
}

void CalendarSettingsModel::appeared()
{
    m_calendar->refreshAuthorizationStatus();
    if (m_calendar->hasCalendarAccess()) {
        m_calendar->reloadCalendars();
        m_calendar->reloadTodayEvents();
    } else {
        m_calendar->setEvents({});
        m_calendar->setCalendars({});
    }
    fetchPreferences();
}

void CalendarSettingsModel::fetchPreferences()
{
    BackgroundTask::start(this,
        [user = environment()->signedInUserId()](
            QPointer<CalendarSettingsModel> self, CancellationToken) -> QCoro::Task<> {
            if (!self || !self->environment()->services().preferences)
                co_return;
            try {
                co_await self->environment()->services().preferences->fetchPreferences(user);
            } catch (const UserPreferencesSyncError &) {
                // Signed out, offline or refused: the stored week start stands.
            }
        });
}

void CalendarSettingsModel::sendWeekStart(int day)
{
    const SettingsEnvironment::Services &services = environment()->services();
    const std::optional<QUuid> user = environment()->signedInUserId();
    if (!services.preferences)
        return;
    // Not tied to the tab: the change is sent and the totals follow even when the window closes.
    BackgroundTask::start(services.preferences,
        [user, day, timer = QPointer<TimerEngine>(services.timer)](
            QPointer<UserPreferencesSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->updateWeekStartDay(day, user);
            if (timer)
                co_await timer->refreshServerTotals(true, totalsMinimumInterval);
        });
}

bool CalendarSettingsModel::hasAccess() const
{
    return m_calendar && m_calendar->hasCalendarAccess();
}

bool CalendarSettingsModel::canAsk() const
{
    return m_calendar && m_calendar->canRequestAccess();
}

QString CalendarSettingsModel::accessTitle() const
{
    return hasAccess() ? u"Calendar connected"_s : u"Connect Calendar"_s;
}

QString CalendarSettingsModel::accessIcon() const
{
    return hasAccess() ? u"calendar-check"_s : u"calendar-plus"_s;
}

QString CalendarSettingsModel::statusText() const
{
    if (!m_calendar)
        return {};
    if (m_calendar->errorMessage())
        return *m_calendar->errorMessage();
    if (hasAccess()) {
        const QDateTime now = environment()->services().clock->now();
        const auto upcoming = std::count_if(m_calendar->events().begin(), m_calendar->events().end(),
            [&](const CalendarEventSnapshot &event) { return event.endDate > now; });
        return upcoming == 1 ? u"1 upcoming meeting remains today."_s
                             : u"%1 upcoming meetings remain today."_s.arg(upcoming);
    }
    return canAsk() ? u"Allow Velto to read today's meetings and suggest timers."_s : deniedText;
}

bool CalendarSettingsModel::statusIsError() const
{
    return m_calendar && m_calendar->errorMessage().has_value();
}

QString CalendarSettingsModel::continueTooltip() const
{
    return canAsk() ? u"Allow Velto to read calendar events"_s : deniedText;
}

QVariantList CalendarSettingsModel::calendarRows() const
{
    QVariantList rows;
    if (!m_calendar)
        return rows;
    for (const CalendarSourceOption &option : m_calendar->calendars()) {
        rows.append(QVariantMap {{u"id"_s, option.id}, {u"title"_s, option.title},
            {u"sourceTitle"_s, option.sourceTitle}, {u"colorHex"_s, option.colorHex},
            {u"selected"_s, m_calendar->selectedCalendarIdsValue().contains(option.id)}});
    }
    return rows;
}

void CalendarSettingsModel::requestAccess()
{
    if (m_calendar && canAsk())
        m_calendar->requestAccess();
}

void CalendarSettingsModel::refreshEvents()
{
    m_calendar->reloadTodayEvents();
}

void CalendarSettingsModel::toggleCalendar(const QString &calendarId)
{
    QSet<QString> chosen = m_calendar->selectedCalendarIdsValue();
    if (!chosen.remove(calendarId))
        chosen.insert(calendarId);
    m_calendar->setSelectedCalendarIds(chosen);
}

void CalendarSettingsModel::useAllCalendars()
{
    m_calendar->setSelectedCalendarIds({});
}

bool CalendarSettingsModel::eventsEnabled() const
{
    return !settings() || settings()->boolean(eventsEnabledKey).value_or(true);
}

void CalendarSettingsModel::setEventsEnabled(bool enabled)
{
    writeBoolean(eventsEnabledKey, enabled);
    m_calendar->reloadTodayEvents();
}

bool CalendarSettingsModel::meetingAttentionEnabled() const
{
    return !settings() || settings()->boolean(meetingAttentionKey).value_or(true);
}

void CalendarSettingsModel::setMeetingAttentionEnabled(bool enabled)
{
    writeBoolean(meetingAttentionKey, enabled);
}

bool CalendarSettingsModel::startAlertsEnabled() const
{
    return !settings() || settings()->boolean(startAlertsKey).value_or(true);
}

void CalendarSettingsModel::setStartAlertsEnabled(bool enabled)
{
    writeBoolean(startAlertsKey, enabled);
}

void CalendarSettingsModel::writeBoolean(const QString &key, bool value)
{
    settings()->setValue(key, value);
    // Other windows' calendar readers read the file: it is written out at once.
    settings()->sync();
}

int CalendarSettingsModel::weekStartDay() const
{
    return settings() ? Values::stored(*settings()).weekStartDay : 1;
}

void CalendarSettingsModel::setWeekStartDay(int day)
{
    const int normalized = Values::normalizedWeekStartDay(day);
    if (settings()->integer(Values::weekStartDayKey) == normalized)
        return;
    m_writingWeekStart = true;
    if (environment()->signedInUserId() && environment()->services().preferences)
        sendWeekStart(normalized); // the sync stores it as the person's change first
    else
        settings()->setValue(Values::weekStartDayKey, qint64(normalized));
    m_writingWeekStart = false;
}

QVariantList CalendarSettingsModel::workDays() const
{
    const QString stored = settings()
        ? settings()->text(WorkWeek::workDaysKey).value_or(WorkWeek::defaultWorkDays)
        : WorkWeek::defaultWorkDays;
    QVariantList days;
    for (int day = 0; day < 7; ++day)
        days.append(WorkWeek::isWorkDay(stored, day));
    return days;
}

void CalendarSettingsModel::setWorkDay(int day, bool workDay)
{
    if (day < 0 || day > 6)
        return;
    const QString stored = settings()->text(WorkWeek::workDaysKey).value_or(WorkWeek::defaultWorkDays);
    settings()->setValue(WorkWeek::workDaysKey, WorkWeek::withWorkDay(stored, day, workDay));
}

int CalendarSettingsModel::startHour() const
{
    return settings() ? int(settings()->integer(WorkWeek::startHourKey).value_or(9)) : 9;
}

void CalendarSettingsModel::setStartHour(int hour)
{
    settings()->setValue(WorkWeek::startHourKey, qint64(hour));
    const int end = WorkWeek::endHourAfterStartChange(hour, endHour());
    if (end != endHour())
        settings()->setValue(WorkWeek::endHourKey, qint64(end));
}

int CalendarSettingsModel::endHour() const
{
    return settings() ? int(settings()->integer(WorkWeek::endHourKey).value_or(17)) : 17;
}

void CalendarSettingsModel::setEndHour(int hour)
{
    settings()->setValue(WorkWeek::endHourKey, qint64(hour));
}

int CalendarSettingsModel::breakMinutes() const
{
    return settings() ? int(settings()->integer(WorkWeek::breakMinutesKey).value_or(0)) : 0;
}

void CalendarSettingsModel::setBreakMinutes(int minutes)
{
    settings()->setValue(WorkWeek::breakMinutesKey, qint64(minutes));
}

QVariantList CalendarSettingsModel::startChoices() const
{
    QVariantList choices;
    for (const int hour : WorkWeek::startHourChoices())
        choices.append(choice(hour, hourLabel(hour)));
    return choices;
}

QVariantList CalendarSettingsModel::endChoices() const
{
    QVariantList choices;
    for (const int hour : WorkWeek::endHourChoices(startHour(), endHour()))
        choices.append(choice(hour, hourLabel(hour)));
    return choices;
}

QVariantList CalendarSettingsModel::breakChoices() const
{
    return {choice(0, u"None"_s), choice(30, u"30 min"_s), choice(45, u"45 min"_s), choice(60, u"1 hour"_s),
        choice(90, u"1.5 hours"_s), choice(120, u"2 hours"_s)};
}
