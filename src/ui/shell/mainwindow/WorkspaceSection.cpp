#include "ui/shell/mainwindow/WorkspaceSection.h"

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

} // namespace WorkspaceSections
