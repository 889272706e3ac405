#include "tracking/views/palette/CommandPaletteSearch.h"

#include "platform/store/ModelContext.h"
#include "search/SearchRanking.h"
#include "search/SearchText.h"
#include "tracking/views/palette/CommandPaletteExternalWork.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CommandPaletteSearch {

bool queryNamesVisibleNavigationItem(const QString &query, const QList<SidebarItem> &visibleItems)
{
    const QString q = query.trimmed().toLower();
    if (q.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).size() != 1)
        return false;
    return std::any_of(visibleItems.cbegin(), visibleItems.cend(),
        [&](SidebarItem item) { return SidebarItems::matches(item, q); });
}

CommandPaletteSearchResults perform(const QString &query, const ModelContext &context, const Inputs &in)
{
    CommandPaletteSearchResults results;
    const QString key = normalizeSearchText(query);
    if (key.isEmpty())
        return results;

    // The same project and client names recur across tasks: each is normalised once per search.
    QHash<const void *, QString> keys;
    const auto cachedKey = [&](const void *owner, const QString &text) -> const QString & {
        auto found = keys.find(owner);
        if (found == keys.end())
            found = keys.insert(owner, normalizeSearchText(text));
        return *found;
    };
    struct Scored {
        TaskItem *task;
        int score;
    };
    std::vector<Scored> scored;
    FetchDescriptor<TaskItem> tasks;
    tasks.predicate = [&](const TaskItem &task) {
        return !task.isArchived() && task.isInScope(in.workspaceId, in.userId);
    };
    tasks.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)};
    for (TaskItem *task : context.fetch(tasks)) {
        const Project *project = task->project();
        const Client *client = project ? project->client() : nullptr;
        // Each field is scored only while it could still raise the task's score.
        int score = fieldMatchScore(key, normalizeSearchText(task->name()), TaskSearchWeights::name);
        if (project && score < TaskSearchWeights::projectName.contains + 1000)
            score = std::max(score,
                fieldMatchScore(key, cachedKey(project, project->name()), TaskSearchWeights::projectName));
        if (client && score < TaskSearchWeights::clientName.contains + 1000)
            score = std::max(score,
                fieldMatchScore(key, cachedKey(client, client->name()), TaskSearchWeights::clientName));
        if (task->note() && score < TaskSearchWeights::note.contains + 1000)
            score = std::max(
                score, fieldMatchScore(key, normalizeSearchText(*task->note()), TaskSearchWeights::note));
        if (score > 0)
            scored.push_back({task, score});
    }
    // Fetched newest first, so a stable sort by score keeps last use as the tie-break.
    std::stable_sort(
        scored.begin(), scored.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    for (const Scored &s : scored) {
        if (qsizetype(results.tasks.size()) == taskLimit)
            break;
        results.tasks.emplace_back(s.task);
    }

    if (in.workspaceId) {
        FetchDescriptor<Project> projects;
        projects.predicate = [&](const Project &project) {
            if (project.workspaceId() != in.workspaceId)
                return false;
            const QString text
                = project.client() ? project.name() + u' ' + project.client()->name() : project.name();
            return text.contains(query, Qt::CaseInsensitive);
        };
        projects.sortBy = {SortDescriptor<Project>::by(&Project::updatedAt, SortOrder::Reverse)};
        projects.limit = projectLimit;
        for (Project *project : context.fetch(projects))
            results.projects.emplace_back(project);

        FetchDescriptor<Client> clients;
        clients.predicate = [&](const Client &client) {
            return client.workspaceId() == in.workspaceId
                && client.name().contains(query, Qt::CaseInsensitive);
        };
        clients.limit = clientLimit;
        for (Client *client : context.fetch(clients))
            results.clients.emplace_back(client);
    }

    if (in.externalWorkPickerOn && !queryNamesVisibleNavigationItem(query, in.visibleItems))
        results.externalWork = CommandPaletteExternalWork::matchingItems(
            in.allExternalWork, query, CommandPaletteExternalWork::searchLimit);
    return results;
}

} // namespace CommandPaletteSearch
