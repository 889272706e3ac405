#include "timer/IdleDetector.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/idle/IdleTimeSource.h"
#include "timer/TimerLogging.h"

using namespace Qt::StringLiterals;

IdleDetector::IdleDetector(const IdleTimeSource *source, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
{
}

std::optional<double> IdleDetector::systemIdleTime() const
{
    return m_source ? m_source->secondsSinceLastInput() : std::nullopt;
}

void IdleDetector::startPolling(double thresholdSeconds)
{
    stopPolling();
    m_pollTask = BackgroundTask::start(
        this, [thresholdSeconds](QPointer<IdleDetector> self, CancellationToken token) -> QCoro::Task<> {
            // The monotonic clock, as a run-loop timer: it does not count the time asleep.
            while (self) {
                const bool waited = co_await Waits::sleepFor(self->m_clock.data(), pollInterval, token);
                if (!waited || !self)
                    co_return;
                Q_EMIT self->pollDue(thresholdSeconds);
            }
        });
    qCDebug(lcTimerEngine).noquote() << u"Idle polling started idleThreshold=%1s"_s.arg(
        TimerLogText::seconds(thresholdSeconds));
}

void IdleDetector::stopPolling()
{
    if (m_pollTask) {
        m_pollTask->cancel();
        m_pollTask = nullptr;
    }
    setIdleDetectedAt(std::nullopt);
    qCDebug(lcTimerEngine).noquote() << u"Idle polling stopped"_s;
}

void IdleDetector::setIdleDetectedAt(const std::optional<QDateTime> &at)
{
    if (m_idleDetectedAt == at)
        return;
    m_idleDetectedAt = at;
    Q_EMIT idleDetectedAtChanged();
}

std::optional<double> IdleDetector::check(double thresholdSeconds)
{
    const std::optional<double> idle = systemIdleTime();
    if (!idle) {
        qCCritical(lcTimerEngine).noquote() << u"IdleDetector.systemIdleTime() returned nil"_s;
        return std::nullopt;
    }
    const QDateTime now = m_clock->now();
    if (*idle > thresholdSeconds && !m_idleDetectedAt) {
        setIdleDetectedAt(now);
        qCInfo(lcTimerEngine).noquote()
            << u"User went idle idleSeconds=%1"_s.arg(TimerLogText::seconds(*idle));
        return std::nullopt;
    }
    if (*idle < backBelowSeconds && m_idleDetectedAt) {
        const double idleDuration = double(m_idleDetectedAt->msecsTo(now)) / 1000.0;
        setIdleDetectedAt(std::nullopt);
        qCInfo(lcTimerEngine).noquote()
            << u"User returned from idle totalIdleDuration=%1"_s.arg(TimerLogText::seconds(idleDuration));
        return idleDuration;
    }
    return std::nullopt;
}
