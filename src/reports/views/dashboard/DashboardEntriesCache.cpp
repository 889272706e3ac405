#include "reports/views/dashboard/DashboardEntriesCache.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

DashboardEntriesCache::DashboardEntriesCache(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(&m_context, &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.touches<TimeEntry>()) {
            m_heldFor.reset();
            m_entries.clear();
        }
    });
}

const DashboardScopedEntries &DashboardEntriesCache::entries(
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    const Scope scope {workspaceId, userId};
    // Changes not yet saved may differ from what was read: only a saved store keeps the entries.
    if (m_heldFor != scope || m_context.hasChanges()) {
        ++m_rebuildCount;
        m_entries.rebuild(m_context, workspaceId, userId);
        m_heldFor = scope;
    }
    return m_entries;
}
