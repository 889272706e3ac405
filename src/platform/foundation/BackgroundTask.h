#pragma once

#include "platform/foundation/CancellationToken.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcBackgroundTask)

/// A coroutine started detached on behalf of an owner. The handle is a child of the owner:
/// destroying the owner destroys the handle, which cancels the token. A finished handle
/// deletes itself (later), so keep it in a QPointer. The body holds its
/// owner only through a QPointer and, after every co_await, stops with
/// `if (!owner || token.isCancelled()) co_return;`.
///
///     BackgroundTask::start(this, [](QPointer<TimerEngine> self, CancellationToken token)
///                               -> QCoro::Task<> {
///         if (!co_await Waits::sleepFor(5s, token) || !self)
///             co_return;
///         self->pushEntry();
///     });
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    ~BackgroundTask() override;

    /// Starts `body(QPointer<Owner>, CancellationToken)`, which returns a QCoro::Task<>. The
    /// body runs at once up to its first suspension. Captures of a lambda body stay alive
    /// until it finishes.
    template <typename Owner, typename Body> static BackgroundTask *start(Owner *owner, Body body)
    {
        Q_ASSERT(owner);
        auto *task = new BackgroundTask(owner);
        run<Owner, Body>(std::move(body), QPointer<Owner>(owner), task->m_token, QPointer(task));
        return task;
    }

    /// Lets @p task run to its end with nobody awaiting it. What it throws is logged: a task
    /// dropped unawaited would lose its exception unseen. Every fire-and-forget call goes
    /// through this (or start()).
    template <typename T> static void detach(QCoro::Task<T> task) { awaitLogged(std::move(task)); }

    void cancel() { m_token.cancel(); }
    bool isCancelled() const { return m_token.isCancelled(); }
    bool isFinished() const { return m_finished; }
    CancellationToken token() const { return m_token; }

Q_SIGNALS:
    /// The body returned or threw (thrown errors are logged). Not emitted once the handle is
    /// gone with its owner. The handle is deleted after this, on return to the event loop.
    void finished();

private:
    explicit BackgroundTask(QObject *owner);
    void markFinished();
    static void logFailure(std::exception_ptr error);

    // A coroutine's parameters live in its frame, so the body (and a lambda's captures)
    // outlives every suspension of the task it returns.
    template <typename Owner, typename Body>
    static QCoro::Task<> run(
        Body body, QPointer<Owner> owner, CancellationToken token, QPointer<BackgroundTask> handle)
    {
        try {
            co_await body(owner, token);
        } catch (...) {
            logFailure(std::current_exception());
        }
        if (handle)
            handle->markFinished();
    }

    template <typename T> static QCoro::Task<> awaitLogged(QCoro::Task<T> task)
    {
        try {
            co_await std::move(task);
        } catch (...) {
            logFailure(std::current_exception());
        }
    }

    CancellationToken m_token;
    bool m_finished = false;
};
