#include "SyncSnapshot.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteClient.h"
#include "sync/RemoteJson.h"
#include "sync/RemoteProject.h"
#include "sync/RemoteTask.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"

using namespace Qt::StringLiterals;

namespace {

QJsonValue text(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue time(const std::optional<QDateTime> &value)
{
    return value ? QJsonValue(Iso8601::withMilliseconds(*value)) : QJsonValue(QJsonValue::Null);
}

QJsonValue money(const std::optional<Decimal> &value)
{
    return value ? QJsonValue(value->toString(2)) : QJsonValue(QJsonValue::Null);
}

QJsonValue id(const std::optional<QUuid> &value)
{
    return value ? QJsonValue(UuidText::lower(*value)) : QJsonValue(QJsonValue::Null);
}

QJsonValue seconds(const std::optional<double> &value)
{
    return value ? QJsonValue(double(qRound64(*value * 1000.0)) / 1000.0) : QJsonValue(QJsonValue::Null);
}

/// The category snapshot an entry carries.
struct CategoryFacts {
    std::optional<QUuid> id;
    std::optional<QString> name;
    std::optional<QString> colorHex;
    std::optional<QString> systemKey;
    std::optional<double> confidence;
    std::optional<QString> source;
};

QJsonObject withCategory(QJsonObject facts, const CategoryFacts &category)
{
    facts.insert(u"category_id"_s, id(category.id));
    facts.insert(u"category_name"_s, text(category.name));
    facts.insert(u"category_color_hex"_s, text(category.colorHex));
    facts.insert(u"category_system_key"_s, text(category.systemKey));
    facts.insert(u"category_confidence"_s, seconds(category.confidence));
    facts.insert(u"category_source"_s, text(category.source));
    return facts;
}

/// The values of a time entry as the backend keeps them; the rounding goes with the end.
QJsonObject entryFacts(const QUuid &userId, const std::optional<QUuid> &workspaceId,
    const std::optional<QUuid> &projectId, const std::optional<QUuid> &taskId, const QDateTime &startedAt,
    const std::optional<QDateTime> &endedAt, const std::optional<double> &duration,
    const std::optional<int> &rounding, const std::optional<QString> &note, bool billable,
    const QString &billingStatus, const std::optional<Decimal> &rate)
{
    return {
        {u"user_id"_s, id(userId)},
        {u"workspace_id"_s, id(workspaceId)},
        {u"project_id"_s, id(projectId)},
        {u"task_id"_s, id(taskId)},
        {u"started_at"_s, time(startedAt)},
        {u"ended_at"_s, time(endedAt)},
        {u"duration_seconds"_s, endedAt ? seconds(duration) : QJsonValue(QJsonValue::Null)},
        {u"rounding_minutes"_s, endedAt && rounding ? QJsonValue(*rounding) : QJsonValue(QJsonValue::Null)},
        {u"note"_s, text(note)},
        {u"is_billable"_s, billable},
        {u"billing_status"_s, billingStatus},
        {u"hourly_rate"_s, money(rate)},
    };
}

template <typename T> std::optional<QUuid> backendId(const T *record)
{
    return record ? record->supabaseId() : std::nullopt;
}

/// A record's key: its backend id, else (never written) its local id with the mark.
template <typename T> QUuid keyOf(const T &record, QJsonObject &facts)
{
    if (record.supabaseId())
        return *record.supabaseId();
    facts.insert(u"unwritten"_s, true);
    return record.id();
}

QJsonObject clientFacts(const QString &name, const std::optional<QString> &email,
    const std::optional<Decimal> &rate, bool archived)
{
    return {{u"name"_s, name}, {u"email"_s, text(email)}, {u"default_rate"_s, money(rate)},
        {u"is_archived"_s, archived}};
}

QJsonObject projectFacts(const QString &name, const std::optional<QUuid> &clientId, const QString &color,
    const std::optional<Decimal> &rate, const QString &deliveryMode, bool archived)
{
    return {{u"name"_s, name}, {u"client_id"_s, id(clientId)}, {u"color_hex"_s, color},
        {u"default_rate"_s, money(rate)}, {u"delivery_mode"_s, deliveryMode}, {u"is_archived"_s, archived}};
}

QJsonObject taskFacts(const QString &name, const std::optional<QUuid> &projectId,
    const std::optional<QString> &note, const std::optional<QString> &color,
    const std::optional<Decimal> &rate, bool billable, bool archived, const std::optional<double> &estimate)
{
    return {{u"name"_s, name}, {u"project_id"_s, id(projectId)}, {u"note"_s, text(note)},
        {u"color_hex"_s, text(color)}, {u"hourly_rate"_s, money(rate)}, {u"is_billable"_s, billable},
        {u"is_archived"_s, archived}, {u"estimated_hours"_s, seconds(estimate)}};
}

} // namespace

const QMap<QUuid, QJsonObject> &SyncSnapshot::records(RecordKind kind) const
{
    switch (kind) {
    case RecordKind::Client:
        return clients;
    case RecordKind::Project:
        return projects;
    case RecordKind::Task:
        return tasks;
    case RecordKind::Entry:
        break;
    }
    return entries;
}

QJsonObject SyncSnapshot::entryOf(const TimeEntry &entry)
{
    // The task as this device shows it: a task not yet written counts under the id it will be
    // written with.
    std::optional<QUuid> taskId = entry.taskSupabaseId();
    if (const TaskItem *task = entry.task())
        taskId = task->supabaseId().value_or(task->id());
    return withCategory(
        entryFacts(entry.userId().value_or(QUuid()), TimeEntryUpsertParameters::workspaceId(entry),
            TimeEntryUpsertParameters::projectId(entry), taskId, entry.startedAt(), entry.endedAt(),
            entry.durationSeconds(), entry.roundingMinutes(), entry.note(),
            TimeEntryUpsertParameters::isBillableForServer(entry),
            TimeEntryUpsertParameters::billingStatusText(entry), entry.hourlyRate()),
        {entry.categoryId(), entry.categoryName(), entry.categoryColorHex(), entry.categorySystemKeyRaw(),
            entry.categoryConfidence(), entry.categorySource()});
}

SyncSnapshot SyncSnapshot::ofStore(ModelContext &context, bool withEntries)
{
    SyncSnapshot snapshot;
    for (const TimeEntry *entry : withEntries ? context.fetch<TimeEntry>() : std::vector<TimeEntry *> {}) {
        snapshot.entries.insert(entry->id(), entryOf(*entry));
        if (entry->needsSync())
            snapshot.pendingEntries.insert(entry->id(), entry->lastSyncError().value_or(QString()));
    }
    for (const Client *client : context.fetch<Client>()) {
        QJsonObject facts
            = clientFacts(client->name(), client->email(), client->defaultRate(), client->isArchived());
        snapshot.clients.insert(keyOf(*client, facts), facts);
    }
    for (const Project *project : context.fetch<Project>()) {
        QJsonObject facts = projectFacts(project->name(), backendId(project->client()), project->colorHex(),
            project->defaultRate(), project->deliveryModeRaw(), project->isArchived());
        snapshot.projects.insert(keyOf(*project, facts), facts);
    }
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        // A project not yet written counts under the id it will be written with, its own.
        const Project *project = task->project();
        const std::optional<QUuid> projectId
            = project ? std::optional(project->supabaseId().value_or(project->id())) : std::nullopt;
        QJsonObject facts = taskFacts(task->name(), projectId, task->note(), task->colorHex(),
            task->hourlyRate(), task->isBillable(), task->isArchived(), task->estimatedHours());
        snapshot.tasks.insert(keyOf(*task, facts), facts);
    }
    return snapshot;
}

QCoro::Task<SyncSnapshot> SyncSnapshot::ofServer(SupabaseClient &client, QUuid userId, QUuid workspaceId)
{
    SyncSnapshot snapshot;
    // In pages, as the devices read: a read answers at most the server's row limit.
    constexpr int page = 1000;
    QJsonArray entryRows;
    for (int from = 0;; from += page) {
        const QJsonArray rows = co_await client.from(u"time_entries"_s)
                                    .select(u"*"_s)
                                    .eq(u"user_id"_s, userId)
                                    .order(u"id"_s)
                                    .range(from, from + page - 1)
                                    .executeArray();
        for (const QJsonValue &row : rows)
            entryRows.append(row);
        if (rows.size() < page)
            break;
    }
    for (const RemoteTimeEntryRow &row : RemoteTimeEntryRow::listFromJson(entryRows)) {
        snapshot.entries.insert(row.id,
            withCategory(entryFacts(row.userId, row.workspaceId, row.projectId, row.taskId, row.startedAt,
                             row.endedAt, row.durationSeconds, row.roundingMinutes, row.note, row.isBillable,
                             row.billingStatus.value_or(QString()), row.hourlyRate),
                {row.categoryId, row.categoryName, row.categoryColorHex, row.categorySystemKey,
                    row.categoryConfidence, row.categorySource}));
    }
    const auto read = [&](const QString &table) {
        return client.from(table).select(u"*"_s).eq(u"workspace_id"_s, workspaceId).executeArray();
    };
    for (const RemoteClient &row : RemoteRowReader::rows<RemoteClient>(co_await read(u"clients"_s)))
        snapshot.clients.insert(row.id, clientFacts(row.name, row.email, row.defaultRate, row.isArchived));
    for (const RemoteProject &row : RemoteRowReader::rows<RemoteProject>(co_await read(u"projects"_s))) {
        snapshot.projects.insert(row.id,
            projectFacts(row.name, row.clientId, row.colorHex, row.defaultRate,
                row.deliveryModeRaw.value_or(QString()), row.isArchived));
    }
    for (const RemoteTask &row : RemoteRowReader::rows<RemoteTask>(co_await read(u"tasks"_s))) {
        snapshot.tasks.insert(row.id,
            taskFacts(row.name, row.projectId, row.note, row.colorHex, row.hourlyRate, row.isBillable,
                row.isArchived, row.estimatedHours));
    }
    co_return snapshot;
}
