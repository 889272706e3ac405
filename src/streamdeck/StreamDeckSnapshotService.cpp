#include "streamdeck/StreamDeckSnapshotService.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "streamdeck/SnapshotFile.h"
#include "timer/TimerEngine.h"
#include "timer/TimerSettings.h"
#include "timer/TotalsCalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStreamDeck, "com.fernlake.Velto.StreamDeckSnapshotService")

StreamDeckSnapshotService::StreamDeckSnapshotService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (m_deps.directory.isEmpty())
        m_deps.directory = defaultDirectory();
    m_filePath = QDir(m_deps.directory).filePath(fileName);
    m_deps.settings->watch(TimerSettings::weekStartDayKey, this, [this] { m_weekStartDay.reset(); });
    connect(&m_ticker, &LiveTicker::tick, this, [this] {
        refresh();
        updateTickTimer(m_deps.timer->isRunning());
    });
    start();
}

StreamDeckSnapshotService::~StreamDeckSnapshotService() = default;

QString StreamDeckSnapshotService::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString StreamDeckSnapshotService::filePath() const
{
    return m_filePath;
}

void StreamDeckSnapshotService::start()
{
    for (const QString &name :
        {AppNotificationName::timeEntriesChanged, AppNotificationName::timerTotalsDidRefresh}) {
        m_observers.push_back(m_deps.center->observe(name, this, [this](const AppNotification &) {
            // On a later turn: never inside the poster's call, and refreshes never overlap.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_base.reset();
                    refresh();
                    updateTickTimer(m_deps.timer->isRunning());
                },
                Qt::QueuedConnection);
        }));
    }
    m_base.reset();
    refresh();
    updateTickTimer(m_deps.timer->isRunning());
}

void StreamDeckSnapshotService::updateTickTimer(bool running)
{
    m_ticker.setActive(running);
}

qint64 StreamDeckSnapshotService::weekStartDay()
{
    // A settings lookup each second cost about a sixth of the tick.
    if (!m_weekStartDay)
        m_weekStartDay = m_deps.settings->integer(TimerSettings::weekStartDayKey).value_or(1);
    return *m_weekStartDay;
}

void StreamDeckSnapshotService::refresh()
{
    if (m_deps.signIn().userId) {
        const SnapshotBase &base = currentBase();
        write(makeSnapshot(base), base.tasksText ? &*base.tasksText : nullptr);
        return;
    }
    m_base.reset();
    Snapshot signedOut;
    signedOut.updatedAt = double(m_deps.timer->now().toMSecsSinceEpoch()) / 1000.0;
    write(signedOut, nullptr);
}

const SnapshotBase &StreamDeckSnapshotService::currentBase()
{
    const TimerEngine &timer = *m_deps.timer;
    const QDateTime now = timer.now();
    std::optional<QUuid> runningTaskId;
    if (timer.isRunning() && timer.currentEntry() && timer.currentEntry()->task())
        runningTaskId = timer.currentEntry()->task()->id();
    const SignInReading scope = m_deps.signIn();
    const QDateTime dayStart = dayStartAt(now);
    const qint64 weekStart = weekStartDay();
    if (m_base && m_base->hasKey(runningTaskId, scope.userId, scope.workspaceId, dayStart, weekStart))
        return *m_base;
    m_base = buildSnapshotBase(*m_deps.context, SnapshotTimerReading::of(timer),
        {runningTaskId, scope.userId, scope.workspaceId, now, weekStart, m_deps.zone});
    return *m_base;
}

QDateTime StreamDeckSnapshotService::dayStartAt(const QDateTime &now)
{
    // The zone's conversions cost more than the rest of a tick: the day is worked out again only
    // when the clock leaves it (or goes back before it).
    const qint64 nowMs = now.toMSecsSinceEpoch();
    if (m_day.start.isValid() && nowMs >= m_day.startMs && nowMs < m_day.nextStartMs)
        return m_day.start;
    const TotalsCalendar calendar(true, m_deps.zone);
    m_day.start = calendar.startOfDay(now);
    m_day.startMs = m_day.start.toMSecsSinceEpoch();
    // A day lasts 23 to 25 hours: 36 hours after its start is always inside the next one.
    m_day.nextStartMs = calendar.startOfDay(m_day.start.addSecs(36 * 3600)).toMSecsSinceEpoch();
    return m_day.start;
}

Snapshot StreamDeckSnapshotService::makeSnapshot(const SnapshotBase &base) const
{
    const TimerEngine &timer = *m_deps.timer;
    Snapshot snapshot;
    snapshot.recentTasks = base.tasks;
    const double elapsed = timer.elapsed();
    const double gap = timer.runningSecondsSinceTotalsRefresh();
    if (base.runningIndex && *base.runningIndex < snapshot.recentTasks.size())
        snapshot.recentTasks[*base.runningIndex].elapsedSeconds = elapsed;
    const auto value = [&](const PeriodBase &period) {
        switch (period.delta) {
        case RunningDelta::ServerGap:
            return period.base + gap;
        case RunningDelta::Elapsed:
            return period.base + elapsed;
        case RunningDelta::None:
            break;
        }
        return period.base;
    };
    TotalsSnapshot &totals = snapshot.totals;
    totals.today = value(base.today);
    totals.week = value(base.week);
    totals.month = value(base.month);
    snapshot.updatedAt = double(timer.now().toMSecsSinceEpoch()) / 1000.0;
    totals.todayTrend = snapshotTrend(totals.today, base.today.previous);
    totals.weekTrend = snapshotTrend(totals.week, base.week.previous);
    totals.monthTrend = snapshotTrend(totals.month, base.month.previous);
    totals.todayGap = totals.today - base.today.previous;
    totals.weekGap = totals.week - base.week.previous;
    totals.monthGap = totals.month - base.month.previous;
    return snapshot;
}

void StreamDeckSnapshotService::write(const Snapshot &snapshot, const SnapshotTasksText *tasksText)
{
    // The stamp alone moving is no news: readers look at it only while a task runs, and then the
    // task's seconds move with it. A file rewritten for nothing costs a disk write and wakes readers;
    // one removed meanwhile is written again.
    if (m_lastWritten && !m_lastWriteFailed && m_lastWritten->recentTasks == snapshot.recentTasks
        && m_lastWritten->totals == snapshot.totals && QFile::exists(m_filePath))
        return;
    m_lastWritten = snapshot;
    QString error;
    if (m_deps.directory.isEmpty()) {
        error = u"Could not locate Application Support."_s;
    } else {
        const QByteArray contents = tasksText ? snapshot.toJson(*tasksText) : snapshot.toJson();
        error = replaceSnapshotFile(m_filePath, contents);
        // The folder is made when a write finds it missing (the first, or one after it was removed
        // while the program ran), not before every write: that was a system call each second.
        if (!error.isEmpty() && !QFileInfo::exists(m_deps.directory)) {
            error = QDir().mkpath(m_deps.directory)
                ? replaceSnapshotFile(m_filePath, contents)
                : u"Could not create the folder %1."_s.arg(m_deps.directory);
        }
    }
    m_lastWriteFailed = !error.isEmpty();
    if (m_lastWriteFailed)
        veltoWarning(lcStreamDeck, "StreamDeckSnapshotService") << "Failed to write snapshot: " << error;
}
