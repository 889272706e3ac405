// Idle time, sleep and wake, and the answers to the idle question.
#include "timer/RunningTimer.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "timer/IdleDetector.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerSettings.h"
#include "timer/TimerUploader.h"

using namespace Qt::StringLiterals;

namespace {

QString standardDateText(const QDateTime &instant)
{
    return instant.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

} // namespace

std::optional<QDateTime> RunningTimer::idleDetectedAt() const
{
    return m_idleDetector->idleDetectedAt();
}

bool RunningTimer::isIdlePolling() const
{
    return m_idleDetector->isPolling();
}

void RunningTimer::startIdlePolling()
{
    m_idleDetector->startPolling(m_core.settings().idleThresholdSeconds());
}

void RunningTimer::stopIdlePolling()
{
    m_idleDetector->stopPolling();
}

void RunningTimer::idleTick(double thresholdSeconds)
{
    if (!isRunning() || m_idlePromptState)
        return;
    if (const std::optional<double> idleDuration = m_idleDetector->check(thresholdSeconds))
        setIdlePromptState(IdlePromptState {*idleDuration, false});
}

void RunningTimer::handleWillSleep()
{
    m_lastSleepStartedAt = m_core.now();
    Q_EMIT lastSleepChanged();
    qCInfo(lcTimerEngine).noquote() << u"System will sleep while timerRunning=%1"_s.arg(
        isRunning() ? u"true"_s : u"false"_s);
}

void RunningTimer::handleDidWake()
{
    if (!m_lastSleepStartedAt) {
        qCDebug(lcTimerEngine).noquote() << u"Wake received without prior sleep timestamp"_s;
        return;
    }
    const QDateTime wokeAt = m_core.now();
    const double sleepDuration = double(m_lastSleepStartedAt->msecsTo(wokeAt)) / 1000.0;
    m_lastSleepDuration = sleepDuration;
    m_lastSleepStartedAt.reset();
    Q_EMIT lastSleepChanged();
    qCInfo(lcTimerEngine).noquote() << u"System woke after sleepDuration=%1"_s.arg(
        TimerLogText::seconds(sleepDuration));
    if (!isRunning() || !(sleepDuration > m_core.settings().idleThresholdSeconds()))
        return;
    // An idle stretch that began before the sleep already covers it: ask once, for the whole
    // absence, instead of about the sleep now and about the same stretch again when the user is back.
    double idleSeconds = sleepDuration;
    if (const std::optional<QDateTime> idleSince = m_idleDetector->idleDetectedAt()) {
        idleSeconds = std::max(idleSeconds, double(idleSince->msecsTo(wokeAt)) / 1000.0);
        m_idleDetector->setIdleDetectedAt(std::nullopt);
    }
    setIdlePromptState(IdlePromptState {idleSeconds, true});
    qCInfo(lcTimerEngine).noquote() << u"Sleep-wake idle prompt triggered idleDuration=%1"_s.arg(
        TimerLogText::seconds(idleSeconds));
}

void RunningTimer::keepIdleTime()
{
    qCInfo(lcTimerEngine).noquote() << u"User chose to keep idle time"_s;
    setIdlePromptState(std::nullopt);
}

void RunningTimer::discardIdleTime()
{
    TimeEntry *entry = currentEntry();
    if (!m_idlePromptState || !entry) {
        setIdlePromptState(std::nullopt);
        return;
    }
    const double idleSeconds = m_idlePromptState->idleSeconds;
    const QDateTime adjusted = entry->startedAt().addMSecs(qint64(idleSeconds * 1000.0));
    const QDateTime current = m_core.now();
    const QDateTime newStart = current < adjusted ? current : adjusted;
    entry->setStartedAt(newStart);
    entry->setUpdatedAt(m_core.now());
    // The server must learn the later start; otherwise its row (realtime echo or pull) brings the
    // discarded time back.
    entry->setNeedsSync(true);
    m_core.save(u"discard idle time"_s);
    qCInfo(lcTimerEngine).noquote() << u"Discarded idle time idleSeconds=%1 adjustedStart=%2"_s.arg(
        TimerLogText::seconds(idleSeconds), standardDateText(newStart));
    setIdlePromptState(std::nullopt);
    Q_EMIT currentEntryChanged();
    // Sent now: nothing else may upload it before the other device's copy goes on with the old start.
    uploader().syncRunningEntryToRemote(u"idle time discarded"_s);
}
