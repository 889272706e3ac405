#include "app/shell/menubar/MenuBarDisplayMode.h"

#include <array>
#include <utility>

namespace MenuBarDisplayModes {

namespace {

const std::array<std::pair<MenuBarDisplayMode, QStringView>, 3> raws {{
    {MenuBarDisplayMode::CurrentEntry, u"currentEntry"},
    {MenuBarDisplayMode::TodayTotal, u"todayTotal"},
    {MenuBarDisplayMode::IconOnly, u"iconOnly"},
}};

} // namespace

QString rawValue(MenuBarDisplayMode mode)
{
    for (const auto &[value, raw] : raws) {
        if (value == mode)
            return raw.toString();
    }
    return {};
}

std::optional<MenuBarDisplayMode> fromRawValue(const QString &raw)
{
    for (const auto &[value, text] : raws) {
        if (text == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace MenuBarDisplayModes
