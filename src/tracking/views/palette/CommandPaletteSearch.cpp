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
        size_t position; ///< in the store's order
    };
    std::vector<Scored> scored;
    FetchDescriptor<TaskItem> tasks;
    tasks.predicate = [&](const TaskItem &task) {
        return !task.isArchived() && task.isInScope(in.workspaceId, in.userId);
    };
    // A task's own fields are keyed into one buffer, so a keystroke over thousands allocates nothing.
    SearchKeyBuffer field;
    const auto fieldScore = [&](QStringView text, FieldMatchWeights weights) {
        field.clear();
        appendSearchKey(text, field);
        return fieldMatchScore(key, QStringView(field.constData(), field.size()), weights);
    };
    for (TaskItem *task : context.fetch(tasks)) {
        const Project *project = task->project();
        const Client *client = project ? project->client() : nullptr;
        // Each field is scored only while it could still raise the task's score.
        int score = fieldScore(task->name(), TaskSearchWeights::name);
        if (project && score < TaskSearchWeights::projectName.contains + 1000)
            score = std::max(score,
                fieldMatchScore(key, cachedKey(project, project->name()), TaskSearchWeights::projectName));
        if (client && score < TaskSearchWeights::clientName.contains + 1000)
            score = std::max(score,
                fieldMatchScore(key, cachedKey(client, client->name()), TaskSearchWeights::clientName));
        if (task->note() && score < TaskSearchWeights::note.contains + 1000)
            score = std::max(score, fieldScore(*task->note(), TaskSearchWeights::note));
        if (score > 0)
            scored.push_back({task, score, scored.size()});
    }
    // Only the shown few are put in order: best score, then last used newest first, then the
    // store's order (a stable sort by last use and then by score, without sorting every task).
    const SortDescriptor<TaskItem> newest
        = SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse);
    const auto ahead = [&](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (const int order = newest.compare(*a.task, *b.task))
            return order < 0;
        return a.position < b.position;
    };
    const auto shown = scored.begin() + std::min(qsizetype(scored.size()), taskLimit);
    std::partial_sort(scored.begin(), shown, scored.end(), ahead);
    for (auto it = scored.begin(); it != shown; ++it)
        results.tasks.emplace_back(it->task);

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
