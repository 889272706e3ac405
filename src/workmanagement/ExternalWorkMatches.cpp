#include "workmanagement/ExternalWorkMatches.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "workmanagement/ExternalProjectMatching.h"

#include <QRegularExpression>

namespace {

QString markerOf(WorkManagementProvider provider)
{
    return QStringLiteral("Imported from ") + workManagementProviderRawValue(provider) + u':';
}

/// Hash key of a provider and an address: the address's case does not count.
QString addressKey(WorkManagementProvider provider, const QString &address)
{
    return workManagementProviderRawValue(provider) + u' ' + address.toLower();
}

std::optional<QString> itemAddress(const ExternalWorkItem &item)
{
    if (!item.issue.url)
        return std::nullopt;
    const QString trimmed = item.issue.url->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool isLive(const Project *project)
{
    return project && !project->isArchived() && project->supabaseId();
}

} // namespace

Project *ExternalWorkMatches::inferredProject(const QString &itemId) const
{
    const auto found = candidates.constFind(itemId);
    return found != candidates.constEnd() && found->size() == 1 ? found->front() : nullptr;
}

bool ExternalWorkMatches::isMapped(const QString &itemId) const
{
    return linkedTasks.contains(itemId) || linkedProjects.contains(itemId);
}

namespace ExternalWorkMatching {

std::optional<QString> importedAddress(const QString &note, WorkManagementProvider provider)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    const QString marker = markerOf(provider);
    const qsizetype at = note.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const QString word = note.mid(at + marker.size()).trimmed().section(whiteSpace, 0, 0);
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

TaskItem *linkedTask(const ExternalWorkItem &item, const std::vector<TaskItem *> &tasks)
{
    const std::optional<QString> address = itemAddress(item);
    if (!address)
        return nullptr;
    for (TaskItem *task : tasks) {
        if (!task->note())
            continue;
        const std::optional<QString> named = importedAddress(*task->note(), item.provider);
        if (named && named->compare(*address, Qt::CaseInsensitive) == 0)
            return task;
    }
    return nullptr;
}

Project *linkedProject(const ExternalWorkItem &item, const QList<WorkManagementProjectLink> &links,
    const std::vector<Project *> &linkable)
{
    if (!item.issue.project || !item.issue.project->id)
        return nullptr;
    for (const WorkManagementProjectLink &link : links) {
        if (link.externalProjectId != *item.issue.project->id)
            continue;
        for (Project *project : linkable) {
            if (project->supabaseId() == link.veltoProjectId)
                return project;
        }
        return nullptr;
    }
    return nullptr;
}

ExternalWorkMatches recompute(const ExternalWorkMatchInputs &in)
{
    // One pass over the notes: the first task per provider and address, as linkedTask() finds it.
    QHash<QString, TaskItem *> byAddress;
    for (TaskItem *task : in.tasks) {
        if (!task->note() || !task->note()->contains(u':'))
            continue;
        for (WorkManagementProvider provider :
            {WorkManagementProvider::Linear, WorkManagementProvider::Asana}) {
            const std::optional<QString> address = importedAddress(*task->note(), provider);
            if (address && !byAddress.contains(addressKey(provider, *address)))
                byAddress.insert(addressKey(provider, *address), task);
        }
    }
    QHash<QUuid, Project *> linkableByBackendId;
    for (Project *project : in.linkable)
        if (!linkableByBackendId.contains(*project->supabaseId()))
            linkableByBackendId.insert(*project->supabaseId(), project);
    const auto firstLinks = [](const QList<WorkManagementProjectLink> &links) {
        QHash<QString, QUuid> first;
        for (const WorkManagementProjectLink &link : links)
            if (!first.contains(link.externalProjectId))
                first.insert(link.externalProjectId, link.veltoProjectId);
        return first;
    };
    const QHash<QString, QUuid> linearLinks = firstLinks(in.linearLinks);
    const QHash<QString, QUuid> asanaLinks = firstLinks(in.asanaLinks);
    const std::vector<ExternalProjectMatching::KeyedProject> keyed
        = ExternalProjectMatching::keyedProjects(in.linkable);
    QHash<QString, std::vector<Project *>> candidatesBySource;

    ExternalWorkMatches matches;
    for (const ExternalWorkItem &item : in.items) {
        const QString id = item.id();
        if (const std::optional<QString> address = itemAddress(item)) {
            if (TaskItem *task = byAddress.value(addressKey(item.provider, *address)))
                matches.linkedTasks.insert(id, task);
        }
        if (item.issue.project && item.issue.project->id) {
            const QHash<QString, QUuid> &links
                = item.provider == WorkManagementProvider::Linear ? linearLinks : asanaLinks;
            const auto link = links.constFind(*item.issue.project->id);
            if (link != links.constEnd()) {
                if (Project *project = linkableByBackendId.value(*link))
                    matches.linkedProjects.insert(id, project);
            }
        }
        const QString source = ExternalProjectMatching::sourceKey(item.issue.project);
        auto known = candidatesBySource.constFind(source);
        if (known == candidatesBySource.constEnd())
            known
                = candidatesBySource.insert(source, ExternalProjectMatching::candidatesForKey(source, keyed));
        matches.candidates.insert(id, *known);
    }
    return matches;
}

Project *effectiveProject(const ExternalWorkItem &item, const ExternalWorkMatches &matches, Project *fallback)
{
    const QString id = item.id();
    if (TaskItem *task = matches.linkedTasks.value(id); task && isLive(task->project()))
        return task->project();
    if (Project *mapped = matches.linkedProjects.value(id))
        return mapped;
    if (Project *inferred = matches.inferredProject(id))
        return inferred;
    return fallback;
}

QString projectDisplayName(const Project &project)
{
    return ExternalProjectMatching::projectLabel(project);
}

} // namespace ExternalWorkMatching
