#pragma once

#include "platform/store/ModelRef.h"
#include "reports/views/dashboard/DashboardWindows.h"

#include <QUuid>

#include <optional>
#include <vector>

class ModelContext;
class TimeEntry;

/// The signed-in user's entries of the current workspace, oldest start first, with what the
/// figures read of them taken once per rebuild. Handles, not pointers: an entry deleted since the
/// rebuild drops out of every figure by its handle.
class DashboardScopedEntries {
public:
    /// Keeps the entries whose user is `userId` and that belong to `workspaceId`; none without either.
    void rebuild(const ModelContext &context, const std::optional<QUuid> &workspaceId,
        const std::optional<QUuid> &userId);
    void clear() { m_entries.clear(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    /// Seconds of the live finished entries that started in the window.
    double finishedSeconds(const DashboardWindow &window) const;
    /// The live entries that started in the window, running ones included, oldest start first.
    std::vector<TimeEntry *> liveEntries(const DashboardWindow &window) const;

private:
    struct Item {
        ModelRef<TimeEntry> entry;
        qint64 startMsecs = 0;
        /// The effective duration of a finished entry; absent while it ran at the rebuild.
        std::optional<double> finishedSeconds;
    };
    /// The items that started in the window, by binary search over the starts.
    std::pair<std::vector<Item>::const_iterator, std::vector<Item>::const_iterator> span(
        const DashboardWindow &window) const;

    std::vector<Item> m_entries;
};
