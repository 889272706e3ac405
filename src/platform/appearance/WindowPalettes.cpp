#include "platform/appearance/WindowPalettes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QWindow>

#include <array>
#include <utility>

namespace {

// The colour roles of a QML palette's colour groups, by their property names.
constexpr std::array<std::pair<const char *, QPalette::ColorRole>, 20> roles {{
    {"alternateBase", QPalette::AlternateBase},
    {"base", QPalette::Base},
    {"brightText", QPalette::BrightText},
    {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText},
    {"dark", QPalette::Dark},
    {"highlight", QPalette::Highlight},
    {"highlightedText", QPalette::HighlightedText},
    {"light", QPalette::Light},
    {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited},
    {"mid", QPalette::Mid},
    {"midlight", QPalette::Midlight},
    {"shadow", QPalette::Shadow},
    {"text", QPalette::Text},
    {"toolTipBase", QPalette::ToolTipBase},
    {"toolTipText", QPalette::ToolTipText},
    {"window", QPalette::Window},
    {"windowText", QPalette::WindowText},
    {"placeholderText", QPalette::PlaceholderText},
}};

constexpr std::array<std::pair<const char *, QPalette::ColorGroup>, 3> groups {{
    {"active", QPalette::Active},
    {"inactive", QPalette::Inactive},
    {"disabled", QPalette::Disabled},
}};

} // namespace

WindowPalettes::WindowPalettes(QObject *parent)
    : QObject(parent)
{
    qGuiApp->installEventFilter(this);
}

void WindowPalettes::apply(QWindow *window)
{
    // Only QML windows carry a "palette" object; the tray's menus and other windows have none.
    auto *palette = window->property("palette").value<QObject *>();
    if (!palette)
        return;
    const QPalette source = QGuiApplication::palette();
    for (const auto &[groupName, group] : groups) {
        auto *colours = palette->property(groupName).value<QObject *>();
        if (!colours)
            continue;
        for (const auto &[roleName, role] : roles)
            colours->setProperty(roleName, source.color(group, role));
    }
}

void WindowPalettes::applyToAll()
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        apply(window);
}

bool WindowPalettes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qGuiApp)
        applyToAll();
    else if (event->type() == QEvent::Show && watched->isWindowType())
        apply(static_cast<QWindow *>(watched));
    return QObject::eventFilter(watched, event);
}
