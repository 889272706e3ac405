#pragma once

#include "sync/TaxonomyFields.h"
#include "sync/activity/RemoteActivitySession.h"

class ActivitySession;
class TimeEntry;

/// The columns of a session merged field by field. Entries compare by id, tasks by their backend id; one
/// not in this store counts as none. The user, the workspace and the category are never compared: the
/// first two are the sync's scope, the category stays on this computer.
namespace ActivitySessionFields {

using EntryLookup = std::function<TimeEntry *(const QUuid &)>;
using TaskLookup = std::function<TaskItem *(const QUuid &)>;

TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> fields(EntryLookup entries, TaskLookup tasks);

/// The columns changed here since the base, as an update sends them (a cleared value as null). With no
/// base, the whole row.
QJsonObject changes(const ActivitySession &session, const QJsonObject &payload,
    const TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> &fields);

} // namespace ActivitySessionFields
