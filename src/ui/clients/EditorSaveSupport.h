#pragma once

#include "platform/store/ModelContext.h"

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

} // namespace EditorSaveSupport
