#include "timer/TimerCore.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "sync/ServerClockOffset.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerLogging.h"
#include "timer/TimerSettings.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

TimerCore::TimerCore(ModelContext &context, const TimerEnvironment &environment)
    : m_context(context)
    , m_environment(environment)
{
    // Every save dates the entry fields it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(TimeEntry::entity(), [](ModelObject &object) {
        TimeEntryServerValues::dateFieldChanges(static_cast<TimeEntry &>(object));
    });
}

QDateTime TimerCore::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

TimerSettings TimerCore::settings() const
{
    return TimerSettings(m_environment.settings);
}

QDateTime TimerCore::now() const
{
    return m_environment.clock->now();
}

TimeEntrySyncService *TimerCore::timeEntrySyncService() const
{
    return m_syncService;
}

qint64 TimerCore::serverClockOffsetMs() const
{
    SupabaseClient *client = m_syncService ? m_syncService->client() : nullptr;
    return client ? ServerClockOffset::of(*client, m_environment.clock).offsetMs() : 0;
}

void TimerCore::save(const QString &reason)
{
    m_write(reason);
}

void TimerCore::postTimeEntriesChanged(const QDateTime &date)
{
    m_environment.notifications->post(AppNotificationName::timeEntriesChanged, {}, {{u"date"_s, date}});
}

void TimerCore::reconcileLiveActivity() const
{
    qCDebug(lcTimerEngine).noquote()
        << u"[LiveActivity] reconcileLiveActivity called on non-iOS platform, no-op"_s;
}
