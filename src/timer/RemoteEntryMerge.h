#pragma once

#include "sync/timeentries/RemoteTimeEntryRow.h"

#include <QUuid>

#include <optional>

class ModelContext;
class TaskItem;
class TimeEntry;

/// Merges one server row into the local store: finds or creates the entry of the row's id, links
/// it to its local task and keeps local edits that have not been uploaded. Neither saves nor
/// notifies; the caller decides what the row means for the running timer.
class RemoteEntryMerge {
public:
    explicit RemoteEntryMerge(ModelContext &context)
        : m_context(context)
    {
    }

    /// The entry that now stands for the row, or null when the row was refused: a row that ends
    /// before it starts would otherwise turn a finished entry into a running one.
    TimeEntry *upsertLocalEntry(const RemoteTimeEntryRow &row);
    /// The first task with that backend id, in store order; none without an id.
    TaskItem *findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const;

private:
    ModelContext &m_context;
};
