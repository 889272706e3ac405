#pragma once

#include "models/TimeEntry.h"
#include "platform/store/ModelRef.h"

#include <QSet>
#include <QUuid>

#include <vector>

class ModelContext;

/// The ids of every time entry `context` still holds; empty once its store has closed.
QSet<QUuid> storedTimeEntryIDs(const ModelContext &context);

/// The entries whose id is in `storedIds`, in input order (an entry given twice stands twice). A list
/// held across a sync or a delete elsewhere goes through this before it is read. An empty set gives
/// an empty list.
std::vector<TimeEntry *> filterByModelIDs(
    const std::vector<TimeEntry *> &entries, const QSet<QUuid> &storedIds);
/// The same over handles: an entry already gone from memory drops out without being touched.
std::vector<TimeEntry *> filterByModelIDs(
    const std::vector<ModelRef<TimeEntry>> &entries, const QSet<QUuid> &storedIds);
