#include "sync/TaxonomyDeletes.h"

#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncLogging.h"

#include <algorithm>

namespace TaxonomyDeletes {

namespace {

template <typename T>
void collectAgreed(const ModelContext &context, const QUuid &workspaceId, QSet<QUuid> &ids)
{
    for (const T *record : context.fetch<T>()) {
        if (record->workspaceId() == workspaceId && record->supabaseId() && !record->needsSync())
            ids.insert(*record->supabaseId());
    }
}

template <typename Row> QSet<QUuid> unlistedOf(const QList<Row> &rows, QSet<QUuid> agreed)
{
    for (const Row &row : rows)
        agreed.remove(row.id);
    return agreed;
}

template <typename T> std::vector<T *> recordsOf(ModelContext &context, const QSet<QUuid> &ids)
{
    return context.fetch<T>(
        {[&](const T &record) { return record.supabaseId() && ids.contains(*record.supabaseId()); }});
}

template <typename Children, typename T> bool anyLeft(const Children &children, const QSet<T *> &removed)
{
    return std::any_of(
        children.begin(), children.end(), [&removed](T *child) { return !removed.contains(child); });
}

void keep(Followed &followed, const char *kind, const QUuid &id, const char *why)
{
    ++followed.kept;
    taxonomyLog() << "⚠️  " << kind << " " << UuidText::upper(id)
                  << " is gone from the server; kept here: " << why;
}

} // namespace

Agreed agreedIn(const ModelContext &context, const QUuid &workspaceId)
{
    Agreed agreed;
    collectAgreed<Client>(context, workspaceId, agreed.clients);
    collectAgreed<Project>(context, workspaceId, agreed.projects);
    collectAgreed<TaskItem>(context, workspaceId, agreed.tasks);
    return agreed;
}

Agreed unlisted(const PulledTaxonomy &rows, const Agreed &agreed)
{
    return {unlistedOf(rows.clients, agreed.clients), unlistedOf(rows.projects, agreed.projects),
        unlistedOf(rows.tasks, agreed.tasks)};
}

Followed follow(ModelContext &context, const Agreed &gone)
{
    Followed followed;
    const std::vector<TaskItem *> tasks = recordsOf<TaskItem>(context, gone.tasks);
    const std::vector<Project *> projects = recordsOf<Project>(context, gone.projects);
    const std::vector<Client *> clients = recordsOf<Client>(context, gone.clients);
    if (tasks.empty() && projects.empty() && clients.empty())
        return followed;

    QSet<QUuid> namedTasks;
    for (const TimeEntry *entry : context.fetch<TimeEntry>()) {
        if (entry->taskSupabaseId())
            namedTasks.insert(*entry->taskSupabaseId());
    }
    QSet<TaskItem *> removedTasks;
    for (TaskItem *task : tasks) {
        const QUuid id = *task->supabaseId();
        if (task->needsSync())
            keep(followed, "Task", id, "changed here since");
        else if (!task->timeEntries().isEmpty() || namedTasks.contains(id))
            keep(followed, "Task", id, "time entries name it");
        else
            removedTasks.insert(task);
    }
    QSet<Project *> removedProjects;
    for (Project *project : projects) {
        const QUuid id = *project->supabaseId();
        if (project->needsSync())
            keep(followed, "Project", id, "changed here since");
        else if (anyLeft(project->tasks(), removedTasks))
            keep(followed, "Project", id, "it has tasks here");
        else
            removedProjects.insert(project);
    }
    QSet<QUuid> invoiced;
    // A store made for clients and time alone keeps no invoices.
    const std::vector<const Entity *> &types = context.container()->entities();
    if (std::find(types.cbegin(), types.cend(), &Invoice::entity()) != types.cend()) {
        for (const Invoice *invoice : context.fetch<Invoice>()) {
            if (invoice->clientSupabaseId())
                invoiced.insert(*invoice->clientSupabaseId());
        }
    }
    // Children first: a parent removed with a child still linked would take it along.
    std::vector<ModelObject *> removed(removedTasks.begin(), removedTasks.end());
    removed.insert(removed.end(), removedProjects.begin(), removedProjects.end());
    for (Client *client : clients) {
        const QUuid id = *client->supabaseId();
        if (client->needsSync())
            keep(followed, "Client", id, "changed here since");
        else if (anyLeft(client->projects(), removedProjects))
            keep(followed, "Client", id, "it has projects here");
        else if (invoiced.contains(id))
            keep(followed, "Client", id, "an invoice names it");
        else
            removed.push_back(client);
    }
    for (ModelObject *record : removed)
        context.remove(record);
    followed.removed = qsizetype(removed.size());
    if (followed.removed > 0)
        taxonomyLog() << "🗑️ Removed " << followed.removed
                      << " clients, projects and tasks deleted on the server";
    return followed;
}

} // namespace TaxonomyDeletes
