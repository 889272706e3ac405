#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace AwaitBlockingDetail {
template <typename T> struct State {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};

// The task and what it answers live in the coroutine's frame, not on the caller's stack: a task that
// outlives the limit finishes later into nothing.
template <typename T> QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->result = true;
        } else {
            state->result = co_await std::move(task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}
} // namespace AwaitBlockingDetail

// QCoro::waitFor() never returns when the task throws; tests need the exception.
template <typename T>
T awaitBlocking(QCoro::Task<T> &&task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    QEventLoop loop;
    auto state = std::make_shared<AwaitBlockingDetail::State<T>>();
    state->loop = &loop;
    auto running = AwaitBlockingDetail::run<T>(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(limit, &loop, [&loop] { loop.exit(1); });
        loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("awaitBlocking: the task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}
