#include "workmanagement/ExternalWorkItem.h"

#include <QStringList>

QString ExternalWorkItem::id() const
{
    return workManagementProviderRawValue(provider) + u'-' + issue.id;
}

QString ExternalWorkItem::searchableText() const
{
    QStringList parts {workManagementProviderDisplayName(provider)};
    const auto add = [&parts](const std::optional<QString> &value) {
        if (value)
            parts.append(*value);
    };
    add(issue.identifier);
    parts.append(issue.title);
    add(issue.project ? issue.project->name : std::nullopt);
    add(issue.state ? issue.state->name : std::nullopt);
    add(issue.dueDate);
    return parts.join(u' ');
}

std::optional<WorkManagementExternalProject> ExternalWorkItem::externalProject() const
{
    if (!issue.project || !issue.project->id || issue.project->id->isEmpty())
        return std::nullopt;
    if (!issue.project->name || issue.project->name->isEmpty())
        return std::nullopt;
    WorkManagementExternalProject project;
    project.id = *issue.project->id;
    project.name = *issue.project->name;
    return project;
}

std::optional<QString> ExternalWorkItem::sourceProjectName() const
{
    if (!issue.project || !issue.project->name || issue.project->name->isEmpty())
        return std::nullopt;
    return issue.project->name;
}

QString PendingExternalWorkImport::id() const
{
    const QString mode = mapOnly ? QStringLiteral("map")
        : startTimer             ? QStringLiteral("timer")
                                 : QStringLiteral("import");
    return item.id() + u'-' + mode;
}
