#pragma once

#include "sync/RemoteClient.h"
#include "sync/RemoteProject.h"
#include "sync/RemoteTask.h"

#include <QList>

class ModelContext;

/// The rows of one full pull of a workspace.
struct PulledTaxonomy {
    QList<RemoteClient> clients;
    QList<RemoteProject> projects;
    QList<RemoteTask> tasks;
};

/// Rows merged per table: every client and project row, and the task rows applied (a task whose
/// project is not here is skipped and not counted).
struct TaxonomyMergeCounts {
    qsizetype clients = 0;
    qsizetype projects = 0;
    qsizetype tasks = 0;
};

/// The one-way merge of pulled rows into the local store: the backend's values replace the local
/// ones of the object that carries the row's backend id (the latest-updated one when several do), or
/// become a new object. Names are never compared and nothing local is deleted.
namespace TaxonomyMerge {

/// Clients, then projects, then tasks, each saved before the next begins so children find the
/// parents of the same pull. A table whose merge or save fails is rolled back and the error thrown;
/// the tables before it stay saved. Changes that were pending before the merge are saved first, so a
/// rollback drops only the merge's own.
TaxonomyMergeCounts mergePulledTaxonomy(
    ModelContext &context, const PulledTaxonomy &rows, const QDateTime &now);

qsizetype upsertClients(ModelContext &context, const QList<RemoteClient> &rows);
qsizetype upsertProjects(ModelContext &context, const QList<RemoteProject> &rows);
/// `now` becomes the last use of the tasks created.
qsizetype upsertTasks(ModelContext &context, const QList<RemoteTask> &rows, const QDateTime &now);

} // namespace TaxonomyMerge
