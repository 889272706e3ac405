#include "app/shell/mainwindow/ShownDataScope.h"

#include <utility>

void ShownDataScope::note(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (!userId || !workspaceId)
        return;
    const Scope scope {*userId, *workspaceId};
    if (m_shown && *m_shown != scope)
        m_replaced = true;
    m_shown = scope;
}

bool ShownDataScope::takeReplacement()
{
    return std::exchange(m_replaced, false);
}
