#pragma once

#include "sync/RemoteClient.h"
#include "sync/RemoteProject.h"
#include "sync/RemoteTask.h"

#include <QHash>
#include <QList>

class Client;
class ModelContext;
class Project;
class TaskItem;

/// The rows of one full pull of a workspace.
struct PulledTaxonomy {
    QList<RemoteClient> clients;
    QList<RemoteProject> projects;
    QList<RemoteTask> tasks;
};

/// Rows merged per table: every client and project row, and the task rows applied (a task whose
/// project is not here, or a row older than the values last agreed on, is not counted).
struct TaxonomyMergeCounts {
    qsizetype clients = 0;
    qsizetype projects = 0;
    qsizetype tasks = 0;
};

/// Local clients, projects and tasks by backend id, built once per pull and kept up to date with the
/// objects the pull creates. Where several objects share an id, the latest `updatedAt` wins, and among
/// equals the one met last.
struct TaxonomyIndex {
    QHash<QUuid, Client *> clients;
    QHash<QUuid, Project *> projects;
    QHash<QUuid, TaskItem *> tasks;
    /// The server's clock minus this device's when the rows were read.
    qint64 serverOffsetMs = 0;

    static TaxonomyIndex build(const ModelContext &context);
};

/// The merge of pulled rows into the local store, field by field against each record's server base
/// (mergeRecord): what only the server changed is taken, what only this device changed stays pending,
/// a field both changed goes to the later change. Names are never compared and nothing local is deleted.
namespace TaxonomyMerge {

/// Clients, then projects, then tasks, each saved before the next begins so children find the
/// parents of the same pull. A table whose merge or save fails is rolled back and the error thrown;
/// the tables before it stay saved. Changes that were pending before the merge are saved first, so a
/// rollback drops only the merge's own.
TaxonomyMergeCounts mergePulledTaxonomy(
    ModelContext &context, const PulledTaxonomy &rows, const QDateTime &now, qint64 serverOffsetMs = 0);

qsizetype upsertClients(ModelContext &context, TaxonomyIndex &index, const QList<RemoteClient> &rows);
qsizetype upsertProjects(ModelContext &context, TaxonomyIndex &index, const QList<RemoteProject> &rows);
/// `now` becomes the last use of the tasks created.
qsizetype upsertTasks(
    ModelContext &context, TaxonomyIndex &index, const QList<RemoteTask> &rows, const QDateTime &now);

/// The answer to this device's own write of the record, merged the same way (never stale).
void mergeAcknowledged(ModelContext &context, Client &client, const RemoteClient &row);
void mergeAcknowledged(ModelContext &context, Project &project, const RemoteProject &row);
void mergeAcknowledged(ModelContext &context, TaskItem &task, const RemoteTask &row);

/// The record's row as a write read it back after finding it moved, merged as a pulled row.
void mergeRead(ModelContext &context, Client &client, const RemoteClient &row, qint64 serverOffsetMs);
void mergeRead(ModelContext &context, Project &project, const RemoteProject &row, qint64 serverOffsetMs);
void mergeRead(ModelContext &context, TaskItem &task, const RemoteTask &row, qint64 serverOffsetMs);

} // namespace TaxonomyMerge
