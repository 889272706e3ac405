#include "platform/foundation/GlobalShortcutName.h"

using namespace Qt::StringLiterals;

namespace GlobalShortcutName {

QList<Entry> all()
{
    return {
        {startStopTimer, u"Start / Stop Timer"_s},
        {openPopover, u"Open Popover"_s},
        {openDashboard, u"Open Dashboard"_s},
        {commandPalette, u"Command Palette"_s},
        {generateAIReport, u"Generate Report"_s},
        {openAIReports, u"View Reports"_s},
    };
}

QString settingsLabel(const QString &name)
{
    for (const Entry &entry : all()) {
        if (entry.name == name)
            return entry.settingsLabel;
    }
    return {};
}

} // namespace GlobalShortcutName
