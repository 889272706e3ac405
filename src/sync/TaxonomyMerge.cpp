#include "sync/TaxonomyMerge.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncLogging.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

/// Local objects by backend id; where several share one, the latest `updatedAt` wins, and among
/// equals the one met last.
template <typename T> QHash<QUuid, T *> indexBySupabaseId(const ModelContext &context)
{
    QHash<QUuid, T *> index;
    for (T *object : context.fetch<T>()) {
        if (!object->supabaseId())
            continue;
        T *&slot = index[*object->supabaseId()];
        if (!slot || object->updatedAt() >= slot->updatedAt())
            slot = object;
    }
    return index;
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

void applyUpdate(Client &client, const RemoteClient &row)
{
    client.setWorkspaceId(row.workspaceId);
    client.setName(row.name);
    client.setEmail(row.email);
    client.setDefaultRate(row.defaultRate);
    client.setArchived(row.isArchived);
    client.setUpdatedAt(row.updatedAt);
}

void applyUpdate(Project &project, const RemoteProject &row, Client *parent)
{
    project.setWorkspaceId(row.workspaceId);
    project.setName(row.name);
    project.setColorHex(row.colorHex);
    project.setDefaultRate(row.defaultRate);
    project.setDeliveryModeRaw(row.deliveryModeRaw.value_or(rawValue(ProjectDeliveryMode::Ongoing)));
    project.setArchived(row.isArchived);
    project.setUpdatedAt(row.updatedAt);
    project.setClient(parent);
}

void applyUpdate(TaskItem &task, const RemoteTask &row, Project *parent)
{
    // The task keeps its workspace, stage, last use and creation date; the rate is never pulled.
    task.setUserId(row.userId);
    task.setName(row.name);
    task.setNote(row.note);
    task.setColorHex(row.colorHex);
    task.setHourlyRate(std::nullopt);
    task.setBillable(row.isBillable);
    task.setArchived(row.isArchived);
    task.setEstimatedHours(row.estimatedHours);
    task.setUpdatedAt(row.updatedAt);
    task.setProject(parent);
}

} // namespace

namespace TaxonomyMerge {

qsizetype upsertClients(ModelContext &context, const QList<RemoteClient> &rows)
{
    return mergeAndSave(context, u"taxonomy pull: clients"_s, [&] {
        const auto existing = indexBySupabaseId<Client>(context);
        for (const RemoteClient &row : rows) {
            if (Client *client = existing.value(row.id)) {
                applyUpdate(*client, row);
                continue;
            }
            context.insert(Client::make({
                .supabaseId = row.id,
                .workspaceId = row.workspaceId,
                .name = row.name,
                .email = row.email,
                .defaultRate = row.defaultRate,
                .isArchived = row.isArchived,
                .createdAt = row.createdAt,
                .updatedAt = row.updatedAt,
            }));
        }
        return rows.size();
    });
}

qsizetype upsertProjects(ModelContext &context, const QList<RemoteProject> &rows)
{
    return mergeAndSave(context, u"taxonomy pull: projects"_s, [&] {
        const auto existing = indexBySupabaseId<Project>(context);
        const auto clients = indexBySupabaseId<Client>(context);
        for (const RemoteProject &row : rows) {
            Client *parent = clients.value(row.clientId);
            if (Project *project = existing.value(row.id)) {
                applyUpdate(*project, row, parent);
                continue;
            }
            const bool fixedScope = row.deliveryModeRaw == rawValue(ProjectDeliveryMode::FixedScope);
            context.insert(Project::make({
                .supabaseId = row.id,
                .workspaceId = row.workspaceId,
                .name = row.name,
                .colorHex = row.colorHex,
                .defaultRate = row.defaultRate,
                .deliveryMode = fixedScope ? ProjectDeliveryMode::FixedScope : ProjectDeliveryMode::Ongoing,
                .isArchived = row.isArchived,
                .createdAt = row.createdAt,
                .updatedAt = row.updatedAt,
                .client = parent,
            }));
        }
        return rows.size();
    });
}

qsizetype upsertTasks(ModelContext &context, const QList<RemoteTask> &rows, const QDateTime &now)
{
    return mergeAndSave(context, u"taxonomy pull: tasks"_s, [&] {
        const auto existing = indexBySupabaseId<TaskItem>(context);
        const auto projects = indexBySupabaseId<Project>(context);
        qsizetype applied = 0;
        for (const RemoteTask &row : rows) {
            Project *parent = projects.value(row.projectId);
            if (!parent) {
                taxonomyLog() << "⚠️  Skipping task " << UuidText::upper(row.id) << " — parent project "
                              << UuidText::upper(row.projectId) << " not found locally";
                continue;
            }
            if (TaskItem *task = existing.value(row.id)) {
                applyUpdate(*task, row, parent);
            } else {
                context.insert(TaskItem::make({
                    .supabaseId = row.id,
                    .workspaceId = row.workspaceId,
                    .userId = row.userId,
                    .name = row.name,
                    .note = row.note,
                    .colorHex = row.colorHex,
                    .isBillable = row.isBillable,
                    .isArchived = row.isArchived,
                    .estimatedHours = row.estimatedHours,
                    .lastUsedAt = now,
                    .createdAt = row.createdAt,
                    .updatedAt = row.updatedAt,
                    .project = parent,
                }));
            }
            ++applied;
        }
        return applied;
    });
}

TaxonomyMergeCounts mergePulledTaxonomy(
    ModelContext &context, const PulledTaxonomy &rows, const QDateTime &now)
{
    TaxonomyMergeCounts counts;
    counts.clients = upsertClients(context, rows.clients);
    counts.projects = upsertProjects(context, rows.projects);
    counts.tasks = upsertTasks(context, rows.tasks, now);
    return counts;
}

} // namespace TaxonomyMerge
