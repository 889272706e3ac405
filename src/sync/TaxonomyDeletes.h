#pragma once

#include "sync/TaxonomyMerge.h"

#include <QSet>
#include <QUuid>

class ModelContext;

/// Deletes of clients, projects and tasks made on the server by other means (the web, SQL, another
/// program): a complete pull that no longer lists a record this device had agreed on before the read
/// means its row is gone.
namespace TaxonomyDeletes {

/// The backend ids of the workspace's clients, projects and tasks agreed on and not changed here
/// since; only these may go when a pull misses them (a record written during the read is not one).
struct Agreed {
    QSet<QUuid> clients;
    QSet<QUuid> projects;
    QSet<QUuid> tasks;
};

/// Taken before the rows are read.
Agreed agreedIn(const ModelContext &context, const QUuid &workspaceId);
/// The agreed ids the rows do not list: gone, unless a page of the read slid past them while rows
/// were deleted, so the caller asks for these ids once more.
Agreed unlisted(const PulledTaxonomy &rows, const Agreed &agreed);

struct Followed {
    qsizetype removed = 0;
    /// Gone on the server, yet changed here since or still named here: kept for a later pull.
    qsizetype kept = 0;
};

/// Removes the records of these ids, gone from the server, tasks first. A record changed here since
/// stays (its write finds the row gone); so does a task that time entries name, a project with tasks
/// left and a client with projects left or named by an invoice, since removing them would take the
/// time with them. Does not save.
Followed follow(ModelContext &context, const Agreed &gone);

} // namespace TaxonomyDeletes
