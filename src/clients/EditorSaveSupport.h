#pragma once

#include "platform/store/ModelContext.h"

#include <QCoro/QCoroTask>

#include <exception>

namespace EditorSaveSupport {

/// Saves the context; the failure, or null. Editors report the first failure and ignore the one
/// of the save that undoes it.
inline std::exception_ptr trySave(ModelContext &context, const QString &reason)
{
    try {
        context.save(reason);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// How an awaited write ended (a task cannot carry a bare exception_ptr).
struct WriteOutcome {
    std::exception_ptr failure;
};

/// Awaits a backend write; its failure, or null.
inline QCoro::Task<WriteOutcome> outcomeOf(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
        co_return WriteOutcome {std::current_exception()};
    }
    co_return WriteOutcome {};
}

} // namespace EditorSaveSupport
