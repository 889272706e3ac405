#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

class ModelContext;
class TimeEntry;
class SupabaseClient;

/// The kinds of synced record.
enum class RecordKind { Entry, Client, Project, Task };

/// What one store or the server holds, as facts that compare across the three: per record a JSON
/// object of the values the backend keeps (snake_case keys, ids in lower case, times in UTC to the
/// millisecond, money to the cent, an empty note as null), keyed by the record's backend id.
struct SyncSnapshot {
    /// Time entries by id.
    QMap<QUuid, QJsonObject> entries;
    /// Clients, projects and tasks by backend id; one never written to the backend is keyed by its
    /// local id and carries "unwritten": true.
    QMap<QUuid, QJsonObject> clients;
    QMap<QUuid, QJsonObject> projects;
    QMap<QUuid, QJsonObject> tasks;
    /// Entries still waiting for upload, with their sync error (empty when none).
    QMap<QUuid, QString> pendingEntries;

    /// The table of one kind of record.
    const QMap<QUuid, QJsonObject> &records(RecordKind kind) const;

    /// With `withEntries` false, the clients, projects and tasks only.
    static SyncSnapshot ofStore(ModelContext &context, bool withEntries = true);
    /// The facts of one entry of a store, as ofStore gives them.
    static QJsonObject entryOf(const TimeEntry &entry);
    /// The user's entries and the workspace's clients, projects and tasks as the backend has them.
    static QCoro::Task<SyncSnapshot> ofServer(SupabaseClient &client, QUuid userId, QUuid workspaceId);
};
