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

/// Awaits a backend write; its failure, or null.
inline QCoro::Task<std::exception_ptr> failureOf(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
        co_return std::current_exception();
    }
    co_return nullptr;
}

} // namespace EditorSaveSupport
