#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>

/// Runs `work` on a store's worker; the caller resumes on its own thread with a copy of the
/// result. Nothing of the store is touched after the wait, so a store destroyed meanwhile is safe.
template <typename T> QCoro::Task<T> onCalendarWorker(QThreadPool &worker, std::function<T()> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    worker.start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    co_return co_await future;
}
