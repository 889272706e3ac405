#include "tracking/views/ledger/rows/RunningEntryExternalSuggestion.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/links/WebLink.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

RunningEntryExternalSuggestion RunningEntryExternalSuggestion::from(
    const WorkManagementAssociationSuggestion &suggestion)
{
    return {suggestion.source, suggestion.issue};
}

QString RunningEntryExternalSuggestion::id() const
{
    return workManagementProviderRawValue(source.provider) + u':' + issue.id;
}

QString RunningEntryExternalSuggestion::providerDisplayName() const
{
    return source.provider == WorkManagementProvider::Asana ? u"Asana"_s : u"Linear"_s;
}

QString RunningEntryExternalSuggestion::displayTitle() const
{
    return present(issue.identifier) ? *issue.identifier + u" · "_s + issue.title : issue.title;
}

QString RunningEntryExternalSuggestion::subtitle() const
{
    QStringList parts;
    if (!source.externalProjectName.isEmpty())
        parts.append(source.externalProjectName);
    if (present(source.externalParentName))
        parts.append(*source.externalParentName);
    if (issue.state && present(issue.state->name))
        parts.append(*issue.state->name);
    return parts.join(u" · "_s);
}

QString RunningEntryExternalSuggestion::sortKey() const
{
    return providerDisplayName() + u' ' + source.externalProjectName + u' ' + displayTitle();
}

std::optional<QString> RunningEntryExternalSuggestion::parsedUrlText() const
{
    if (!present(issue.url))
        return std::nullopt;
    const QUrl url(issue.url->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url.toString();
}

QString RunningEntryExternalSuggestion::linkKey() const
{
    return parsedUrlText().value_or(displayTitle());
}

std::optional<QUrl> RunningEntryExternalSuggestion::openableUrl() const
{
    return issue.url ? WebLink::fromText(*issue.url) : std::nullopt;
}

std::optional<RunningEntryExternalSuggestion> RunningEntryAssociations::currentTaskAssociation(
    const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    if (!task || !task->note())
        return std::nullopt;
    const QString &note = *task->note();
    std::optional<WorkManagementProvider> provider;
    for (WorkManagementProvider candidate : allWorkManagementProviders) {
        if (note.contains(u"Imported from "_s + workManagementProviderRawValue(candidate) + u':',
                Qt::CaseInsensitive)) {
            provider = candidate;
            break;
        }
    }
    if (!provider)
        return std::nullopt;

    const QString lastPiece = note.split(u": "_s).constLast().trimmed();
    const Project *project = task->project();
    const QString projectId = project && project->supabaseId()
        ? project->supabaseId()->toString(QUuid::WithoutBraces).toUpper()
        : QString();
    const QString projectName = project ? project->name() : u"Velto project"_s;

    RunningEntryExternalSuggestion item;
    item.source = {*provider, projectId, projectName, std::nullopt};
    item.issue.id = task->supabaseId() ? task->supabaseId()->toString(QUuid::WithoutBraces).toUpper()
                                       : task->id().toString(QUuid::WithoutBraces).toUpper();
    item.issue.title = task->name();
    if (!lastPiece.isEmpty())
        item.issue.url = lastPiece;
    item.issue.state = WorkManagementExternalIssueState {u"Attached"_s};
    item.issue.project = WorkManagementExternalIssueProject {projectId, projectName};
    return item;
}

std::vector<RunningEntryExternalSuggestion> RunningEntryAssociations::displayedLinkedSuggestions(
    const std::vector<RunningEntryExternalSuggestion> &linked,
    const std::optional<RunningEntryExternalSuggestion> &current)
{
    std::vector<RunningEntryExternalSuggestion> all = linked;
    if (current)
        all.push_back(*current);
    std::vector<RunningEntryExternalSuggestion> shown;
    QSet<QString> seen;
    for (const RunningEntryExternalSuggestion &item : all) {
        const QString key = item.linkKey();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        shown.push_back(item);
    }
    return shown;
}

std::vector<RunningEntryExternalSuggestion> RunningEntryAssociations::filteredSuggestions(
    const QList<WorkManagementAssociationSuggestion> &returned,
    const std::vector<RunningEntryExternalSuggestion> &displayedLinked)
{
    QSet<QString> ids;
    QSet<QString> urls;
    QSet<QString> titles;
    for (const RunningEntryExternalSuggestion &item : displayedLinked) {
        ids.insert(item.id());
        if (const std::optional<QString> url = item.parsedUrlText())
            urls.insert(*url);
        titles.insert(item.displayTitle());
    }
    std::vector<RunningEntryExternalSuggestion> kept;
    for (const WorkManagementAssociationSuggestion &suggestion : returned) {
        RunningEntryExternalSuggestion item = RunningEntryExternalSuggestion::from(suggestion);
        const std::optional<QString> url = item.parsedUrlText();
        if (ids.contains(item.id()) || (url && urls.contains(*url)) || titles.contains(item.displayTitle()))
            continue;
        kept.push_back(std::move(item));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(),
        [&collator](const auto &a, const auto &b) { return collator.compare(a.sortKey(), b.sortKey()) < 0; });
    return kept;
}
