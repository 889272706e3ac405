#include "tracking/views/sheets/ExternalTaskSource.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

QString ExternalTaskSource::id() const
{
    return workManagementProviderRawValue(provider) + u':' + externalProjectId;
}

QString ExternalTaskSource::label() const
{
    QString text = ExternalTaskSources::providerTitle(provider) + u" · "_s + externalProjectName;
    if (externalParentName && !externalParentName->isEmpty())
        text += u" · "_s + *externalParentName;
    return text;
}

namespace ExternalTaskSources {

QString providerTitle(WorkManagementProvider provider)
{
    return provider == WorkManagementProvider::Linear ? u"Linear"_s : u"Asana"_s;
}

std::optional<WorkManagementProvider> provider(TaskEntryMode mode)
{
    switch (mode) {
    case TaskEntryMode::Linear:
        return WorkManagementProvider::Linear;
    case TaskEntryMode::Asana:
        return WorkManagementProvider::Asana;
    case TaskEntryMode::Describe:
        break;
    }
    return std::nullopt;
}

TaskEntryMode mode(WorkManagementProvider provider)
{
    return provider == WorkManagementProvider::Linear ? TaskEntryMode::Linear : TaskEntryMode::Asana;
}

std::vector<ExternalTaskSource> sources(const Inputs &inputs)
{
    std::vector<ExternalTaskSource> result;
    if (!inputs.pickerEnabled || !inputs.projectBackendId)
        return result;
    auto add = [&](WorkManagementProvider provider, const std::optional<WorkManagementProviderState> &state,
                   const QList<WorkManagementProjectLink> &links, const QString &fallbackName) {
        if (!state || !state->connected)
            return;
        for (const WorkManagementProjectLink &link : links) {
            if (link.veltoProjectId == *inputs.projectBackendId)
                result.push_back({provider, link.externalProjectId,
                    link.externalProjectName.value_or(fallbackName), link.externalParentName});
        }
    };
    add(WorkManagementProvider::Linear, inputs.linearState, inputs.linearLinks, u"Linear project"_s);
    add(WorkManagementProvider::Asana, inputs.asanaState, inputs.asanaLinks, u"Asana project"_s);
    // Sorted through their keys: each label is made once and each source moves once.
    std::vector<QString> keys;
    keys.reserve(result.size());
    for (const ExternalTaskSource &source : result)
        keys.push_back(source.label().toCaseFolded());
    std::vector<size_t> order(result.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
        [&keys](size_t a, size_t b) { return QString::localeAwareCompare(keys[a], keys[b]) < 0; });
    std::vector<ExternalTaskSource> sorted;
    sorted.reserve(result.size());
    for (const size_t index : order)
        sorted.push_back(std::move(result[index]));
    return sorted;
}

std::vector<ExternalTaskSource> forProvider(
    const std::vector<ExternalTaskSource> &sources, WorkManagementProvider provider)
{
    std::vector<ExternalTaskSource> result;
    std::copy_if(sources.begin(), sources.end(), std::back_inserter(result),
        [provider](const ExternalTaskSource &source) { return source.provider == provider; });
    return result;
}

std::optional<ExternalTaskSource> selected(
    const std::vector<ExternalTaskSource> &sources, TaskEntryMode mode, const QString &storedId)
{
    const std::optional<WorkManagementProvider> wanted = provider(mode);
    if (!wanted)
        return std::nullopt;
    const std::vector<ExternalTaskSource> own = forProvider(sources, *wanted);
    for (const ExternalTaskSource &source : own) {
        if (source.id() == storedId)
            return source;
    }
    return own.empty() ? std::nullopt : std::optional(own.front());
}

QString ensuredSelection(
    const std::vector<ExternalTaskSource> &sources, TaskEntryMode mode, const QString &storedId)
{
    const std::optional<ExternalTaskSource> source = selected(sources, mode, storedId);
    return source ? source->id() : QString();
}

QList<WorkManagementExternalIssue> filter(
    const QList<WorkManagementExternalIssue> &issues, const QString &search, const QString &sourceLabel)
{
    const QString query = search.trimmed();
    if (query.isEmpty())
        return issues;
    QList<WorkManagementExternalIssue> kept;
    for (const WorkManagementExternalIssue &issue : issues) {
        QStringList parts;
        if (issue.identifier)
            parts.append(*issue.identifier);
        parts.append(issue.title);
        if (issue.project && issue.project->name)
            parts.append(*issue.project->name);
        if (issue.state && issue.state->name)
            parts.append(*issue.state->name);
        if (!sourceLabel.isEmpty())
            parts.append(sourceLabel);
        if (parts.join(u' ').contains(query, Qt::CaseInsensitive))
            kept.append(issue);
    }
    return kept;
}

QString issueTitleLine(const WorkManagementExternalIssue &issue)
{
    return issue.identifier ? *issue.identifier + u" · "_s + issue.title : issue.title;
}

} // namespace ExternalTaskSources
