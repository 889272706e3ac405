#include "money/WorkspaceCurrency.h"

#include "platform/store/ModelContext.h"

namespace WorkspaceCurrency {

QString code(const ModelContext &context, const std::optional<QUuid> &workspaceId)
{
    // Invoice settings are not stored on this device yet, so every workspace bills in the fallback.
    // Once they are, this reads the workspace's record and nothing else changes for the callers.
    Q_UNUSED(context);
    Q_UNUSED(workspaceId);
    return fallbackCode;
}

} // namespace WorkspaceCurrency
