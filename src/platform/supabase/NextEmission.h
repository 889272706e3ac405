#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

/// Awaits the next emission of a signal, or the time-out; co_await yields true for the signal.
/// Unlike qCoro(signal), a second emission after the awaiter is gone touches nothing: the
/// coroutine resumes once, from the event loop, never inside the emitter.
class NextEmission {
public:
    template <typename Object, typename Signal>
    NextEmission(
        Object *object, Signal signal, std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
        : m_state(std::make_shared<State>())
    {
        std::weak_ptr<State> weak = m_state;
        m_state->connections[0]
            = QObject::connect(object, signal, object, [weak](auto &&...) { finish(weak, true); });
        m_state->connections[1]
            = QObject::connect(object, &QObject::destroyed, [weak] { finish(weak, false); });
        if (timeout.count() >= 0) {
            m_state->timer = std::make_unique<QTimer>();
            m_state->timer->setSingleShot(true);
            QObject::connect(m_state->timer.get(), &QTimer::timeout, [weak] { finish(weak, false); });
            m_state->timer->start(timeout);
        }
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { m_state->handle = handle; }
    bool await_resume() const noexcept { return m_state->fired; }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool finished = false;
        bool fired = false;
        QMetaObject::Connection connections[2];
        std::unique_ptr<QTimer> timer;
    };

    static void finish(const std::weak_ptr<State> &weak, bool fired)
    {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->finished)
            return;
        state->finished = true;
        state->fired = fired;
        QObject::disconnect(state->connections[0]);
        QObject::disconnect(state->connections[1]);
        if (state->timer)
            state->timer->stop();
        QTimer::singleShot(0, [state] {
            if (auto handle = std::exchange(state->handle, {}))
                handle.resume();
        });
    }

    std::shared_ptr<State> m_state;
};
