import QtQuick
import QtQuick.Controls
import Velto.App

// A menu item that shows its action's shortcut at the right, as desktop menus do, in the
// desktop's words for the keys.
MenuItem {
    id: item

    required property AppCommands commands

    shortcutText: item.action ? item.commands.shortcutText(item.action.shortcut) : ""
}
