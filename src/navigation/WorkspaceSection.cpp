#include "navigation/WorkspaceSection.h"

using namespace Qt::StringLiterals;

namespace WorkspaceSections {

QString title(WorkspaceSection section)
{
    switch (section) {
    case WorkspaceSection::Members:
        return u"Members"_s;
    case WorkspaceSection::Integrations:
        return u"Integrations"_s;
    case WorkspaceSection::ExternalWork:
        return u"External Work"_s;
    }
    return {};
}

QString rawValue(WorkspaceSection section)
{
    switch (section) {
    case WorkspaceSection::Members:
        return u"members"_s;
    case WorkspaceSection::Integrations:
        return u"integrations"_s;
    case WorkspaceSection::ExternalWork:
        return u"externalWork"_s;
    }
    return {};
}

std::optional<WorkspaceSection> fromRawValue(const QString &text)
{
    for (WorkspaceSection section :
        {WorkspaceSection::Members, WorkspaceSection::Integrations, WorkspaceSection::ExternalWork}) {
        if (rawValue(section) == text)
            return section;
    }
    return std::nullopt;
}

} // namespace WorkspaceSections
