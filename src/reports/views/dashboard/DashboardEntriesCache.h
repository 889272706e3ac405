#pragma once

#include "reports/views/dashboard/DashboardScopedEntries.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <utility>

class ModelContext;

/// The signed-in user's scoped entries, shared by the dashboards that show them and kept while
/// they are hidden: read from the store again only after a save of time entries, while changes
/// wait unsaved, or for another workspace or user. Made before any dashboard that reads it, so its own notice
/// of a save comes first. Main thread only.
class DashboardEntriesCache : public QObject {
    Q_OBJECT

public:
    explicit DashboardEntriesCache(ModelContext &context, QObject *parent = nullptr);

    /// The entries of that workspace and user, rebuilt first when out of date.
    const DashboardScopedEntries &entries(
        const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);
    /// How many times the entries were read from the store.
    int rebuildCount() const { return m_rebuildCount; }

private:
    using Scope = std::pair<std::optional<QUuid>, std::optional<QUuid>>;

    ModelContext &m_context;
    DashboardScopedEntries m_entries;
    /// Whose entries are held; none while out of date.
    std::optional<Scope> m_heldFor;
    int m_rebuildCount = 0;
};
