#include "tracking/views/palette/CommandPaletteExternalWorkItem.h"

using namespace Qt::StringLiterals;

QString CommandPaletteExternalWorkItem::id() const
{
    return rawValue(provider) + u'-' + issue.id;
}

QString CommandPaletteExternalWorkItem::displayTitle() const
{
    if (issue.identifier)
        return *issue.identifier + u" · "_s + issue.title;
    return issue.title;
}

std::optional<QString> CommandPaletteExternalWorkItem::projectName() const
{
    if (!issue.project)
        return std::nullopt;
    return issue.project->name;
}

QString CommandPaletteExternalWorkItem::rawValue(WorkManagementProvider provider)
{
    return workManagementProviderRawValue(provider);
}

QString CommandPaletteExternalWorkItem::displayName(WorkManagementProvider provider)
{
    return provider == WorkManagementProvider::Asana ? u"Asana"_s : u"Linear"_s;
}
