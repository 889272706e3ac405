#include "sync/TaxonomyMerge.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/TaxonomySyncLogging.h"

using namespace Qt::StringLiterals;

namespace {

template <typename T> void indexObject(QHash<QUuid, T *> &index, T *object)
{
    if (!object->supabaseId())
        return;
    T *&slot = index[*object->supabaseId()];
    if (!slot || object->updatedAt() >= slot->updatedAt())
        slot = object;
}

template <typename T> QHash<QUuid, T *> indexBySupabaseId(const ModelContext &context)
{
    QHash<QUuid, T *> index;
    const std::vector<T *> objects = context.fetch<T>();
    index.reserve(qsizetype(objects.size()));
    for (T *object : objects)
        indexObject(index, object);
    return index;
}

template <typename T> std::function<T *(const QUuid &)> lookupIn(const QHash<QUuid, T *> &index)
{
    return [&index](const QUuid &id) { return index.value(id); };
}

/// A parent for one acknowledged row: the record's own when it is the one named, else a search of
/// the store (one per write, never per pulled row).
template <typename T> std::function<T *(const QUuid &)> lookupFor(const ModelContext &context, T *current)
{
    return [&context, current](const QUuid &id) -> T * {
        if (current && current->supabaseId() == id)
            return current;
        T *found = nullptr;
        for (T *object : context.fetch<T>()) {
            if (object->supabaseId() == id && (!found || object->updatedAt() >= found->updatedAt()))
                found = object;
        }
        return found;
    };
}

/// Runs one table's merge and saves it. On failure the merge's changes are rolled back, so no
/// later save elsewhere commits half of them.
template <typename Merge> qsizetype mergeAndSave(ModelContext &context, const QString &reason, Merge merge)
{
    if (context.hasChanges())
        context.save(u"taxonomy pull: pending changes"_s);
    try {
        const qsizetype count = merge();
        context.save(reason);
        return count;
    } catch (...) {
        context.rollback();
        throw;
    }
}

} // namespace

TaxonomyIndex TaxonomyIndex::build(const ModelContext &context)
{
    return {indexBySupabaseId<Client>(context), indexBySupabaseId<Project>(context),
        indexBySupabaseId<TaskItem>(context)};
}

namespace TaxonomyMerge {

qsizetype upsertClients(ModelContext &context, TaxonomyIndex &index, const QList<RemoteClient> &rows)
{
    return mergeAndSave(context, u"taxonomy pull: clients"_s, [&] {
        const auto &fields = TaxonomyFields::clients();
        for (const RemoteClient &row : rows) {
            if (Client *client = index.clients.value(row.id)) {
                mergeRecord(*client, row, fields, TaxonomyRowSource::Pulled, index.serverOffsetMs);
                continue;
            }
            indexObject(index.clients,
                context.insert(Client::make({
                    .supabaseId = row.id,
                    .workspaceId = row.workspaceId,
                    .name = row.name,
                    .email = row.email,
                    .defaultRate = row.defaultRate,
                    .isArchived = row.isArchived,
                    .createdAt = row.createdAt,
                    .updatedAt = row.updatedAt,
                    .serverBase = baseOfRow(row, fields),
                })));
        }
        return rows.size();
    });
}

qsizetype upsertProjects(ModelContext &context, TaxonomyIndex &index, const QList<RemoteProject> &rows)
{
    return mergeAndSave(context, u"taxonomy pull: projects"_s, [&] {
        const auto fields = TaxonomyFields::projects(lookupIn(index.clients));
        for (const RemoteProject &row : rows) {
            if (Project *project = index.projects.value(row.id)) {
                mergeRecord(*project, row, fields, TaxonomyRowSource::Pulled, index.serverOffsetMs);
                continue;
            }
            const bool fixedScope = row.deliveryModeRaw == rawValue(ProjectDeliveryMode::FixedScope);
            Project *created = context.insert(Project::make({
                .supabaseId = row.id,
                .workspaceId = row.workspaceId,
                .name = row.name,
                .colorHex = row.colorHex,
                .defaultRate = row.defaultRate,
                .deliveryMode = fixedScope ? ProjectDeliveryMode::FixedScope : ProjectDeliveryMode::Ongoing,
                .isArchived = row.isArchived,
                .createdAt = row.createdAt,
                .updatedAt = row.updatedAt,
                .client = index.clients.value(row.clientId),
                .serverBase = baseOfRow(row, fields),
            }));
            indexObject(index.projects, created);
        }
        return rows.size();
    });
}

qsizetype upsertTasks(
    ModelContext &context, TaxonomyIndex &index, const QList<RemoteTask> &rows, const QDateTime &now)
{
    return mergeAndSave(context, u"taxonomy pull: tasks"_s, [&] {
        const auto fields = TaxonomyFields::tasks(lookupIn(index.projects));
        qsizetype applied = 0;
        for (const RemoteTask &row : rows) {
            Project *parent = index.projects.value(row.projectId);
            if (!parent) {
                taxonomyLog() << "⚠️  Skipping task " << UuidText::upper(row.id) << " — parent project "
                              << UuidText::upper(row.projectId) << " not found locally";
                continue;
            }
            if (TaskItem *task = index.tasks.value(row.id)) {
                if (mergeRecord(*task, row, fields, TaxonomyRowSource::Pulled, index.serverOffsetMs)
                    != RecordMergeOutcome::Stale)
                    ++applied;
                continue;
            }
            // Arriving is no use: the task starts out as never used (last use at its creation), so a
            // pull never lifts tasks nobody started above those a person just used.
            const QDateTime createdAt = row.createdAt.isValid() ? row.createdAt : now;
            indexObject(index.tasks,
                context.insert(TaskItem::make({
                    .supabaseId = row.id,
                    .workspaceId = row.workspaceId,
                    .userId = row.userId,
                    .name = row.name,
                    .note = row.note,
                    .colorHex = row.colorHex,
                    .hourlyRate = row.hourlyRate,
                    .isBillable = row.isBillable,
                    .isArchived = row.isArchived,
                    .estimatedHours = row.estimatedHours,
                    .lastUsedAt = createdAt,
                    .createdAt = createdAt,
                    .updatedAt = row.updatedAt,
                    .project = parent,
                    .serverBase = baseOfRow(row, fields),
                })));
            ++applied;
        }
        return applied;
    });
}

TaxonomyMergeCounts mergePulledTaxonomy(
    ModelContext &context, const PulledTaxonomy &rows, const QDateTime &now, qint64 serverOffsetMs)
{
    TaxonomyIndex index = TaxonomyIndex::build(context);
    index.serverOffsetMs = serverOffsetMs;
    TaxonomyMergeCounts counts;
    counts.clients = upsertClients(context, index, rows.clients);
    counts.projects = upsertProjects(context, index, rows.projects);
    counts.tasks = upsertTasks(context, index, rows.tasks, now);
    return counts;
}

void mergeAcknowledged(ModelContext &, Client &client, const RemoteClient &row)
{
    mergeRecord(client, row, TaxonomyFields::clients(), TaxonomyRowSource::Acknowledged);
}

void mergeAcknowledged(ModelContext &context, Project &project, const RemoteProject &row)
{
    mergeRecord(project, row, TaxonomyFields::projects(lookupFor<Client>(context, project.client())),
        TaxonomyRowSource::Acknowledged);
}

void mergeAcknowledged(ModelContext &context, TaskItem &task, const RemoteTask &row)
{
    mergeRecord(task, row, TaxonomyFields::tasks(lookupFor<Project>(context, task.project())),
        TaxonomyRowSource::Acknowledged);
}

void mergeRead(ModelContext &, Client &client, const RemoteClient &row, qint64 serverOffsetMs)
{
    mergeRecord(client, row, TaxonomyFields::clients(), TaxonomyRowSource::Pulled, serverOffsetMs);
}

void mergeRead(ModelContext &context, Project &project, const RemoteProject &row, qint64 serverOffsetMs)
{
    mergeRecord(project, row, TaxonomyFields::projects(lookupFor<Client>(context, project.client())),
        TaxonomyRowSource::Pulled, serverOffsetMs);
}

void mergeRead(ModelContext &context, TaskItem &task, const RemoteTask &row, qint64 serverOffsetMs)
{
    mergeRecord(task, row, TaxonomyFields::tasks(lookupFor<Project>(context, task.project())),
        TaxonomyRowSource::Pulled, serverOffsetMs);
}

} // namespace TaxonomyMerge
