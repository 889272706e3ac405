#include "platform/foundation/Waits.h"

#include "platform/foundation/Clock.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

namespace Waits {

namespace {

// Suspends until `timeout` passes, the token is cancelled or the clock is moved by hand.
QCoro::Task<> wake(std::chrono::milliseconds timeout, CancellationToken token, const Clock *clock)
{
    QTimer timer;
    timer.setSingleShot(true);
    token.onCancelled(&timer, [&timer] { timer.start(0); });
    if (clock)
        QObject::connect(clock, &Clock::moved, &timer, [&timer] { timer.start(0); });
    timer.start(std::max(timeout, std::chrono::milliseconds(0)));
    co_await timer;
}

} // namespace

QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    co_await wake(duration, token, nullptr);
    co_return !token.isCancelled();
}

QCoro::Task<bool> sleepFor(const Clock *clock, std::chrono::milliseconds duration, CancellationToken token)
{
    QPointer<const Clock> guard(clock);
    if (!guard)
        co_return false;
    const qint64 deadline = guard->monotonicMs() + duration.count();
    for (;;) {
        if (token.isCancelled() || !guard)
            co_return false;
        const qint64 remaining = deadline - guard->monotonicMs();
        if (remaining <= 0)
            co_return true;
        co_await wake(std::chrono::milliseconds(remaining), token, guard.data());
    }
}

QCoro::Task<bool> waitUntil(
    const Clock *clock, QDateTime instant, CancellationToken token, std::chrono::milliseconds recheck)
{
    QPointer<const Clock> guard(clock);
    for (;;) {
        if (token.isCancelled() || !guard)
            co_return false;
        const qint64 remaining = guard->now().msecsTo(instant);
        if (remaining <= 0)
            co_return true;
        co_await wake(std::min(std::chrono::milliseconds(remaining), recheck), token, guard.data());
    }
}

void callAfter(
    const Clock *clock, std::chrono::milliseconds duration, QObject *context, std::function<void()> then)
{
    QCoro::Task<bool> wait
        = clock ? sleepFor(clock, duration, CancellationToken()) : sleepFor(duration, CancellationToken());
    QCoro::connect(std::move(wait), context, [then = std::move(then)](bool passed) {
        if (passed)
            then();
    });
}

} // namespace Waits
