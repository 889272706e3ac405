#include "money/WorkspaceCurrency.h"

#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/ModelContext.h"

namespace WorkspaceCurrency {

QString code(const ModelContext &context, const std::optional<QUuid> &workspaceId)
{
    if (!workspaceId)
        return fallbackCode;
    const WorkspaceInvoiceSettings *settings = WorkspaceInvoiceSettings::forWorkspace(context, workspaceId);
    return settings ? settings->defaultCurrency() : fallbackCode;
}

} // namespace WorkspaceCurrency
