#include "platform/foundation/Waits.h"

#include "platform/foundation/Clock.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <deque>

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

/// The waiters of nextTurn(), resumed one per pass of the event loop. A timer re-armed while
/// the loop activates timers waits for the next pass, so each waiter has a pass to itself.
class Turns : public QObject {
public:
    static Turns &of()
    {
        // Made again if an application was made again (tests); waiters of one gone are not resumed.
        static QPointer<Turns> turns;
        if (!turns)
            turns = new Turns(QCoreApplication::instance());
        return *turns;
    }
    void wait(std::coroutine_handle<> waiter)
    {
        m_waiting.push_back(waiter);
        if (!m_timer.isActive())
            m_timer.start();
    }

private:
    explicit Turns(QObject *parent)
        : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const std::coroutine_handle<> next = m_waiting.front();
            m_waiting.pop_front();
            if (!m_waiting.empty())
                m_timer.start();
            next.resume();
        });
    }

    std::deque<std::coroutine_handle<>> m_waiting;
    QTimer m_timer;
};

struct TurnAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const { Turns::of().wait(waiter); }
    void await_resume() const noexcept { }
};

} // namespace

QCoro::Task<> nextTurn()
{
    co_await TurnAwaiter {};
}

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
