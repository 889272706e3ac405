import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.App

// A menu item that shows its action's shortcut at the right, as desktop menus do.
MenuItem {
    id: item

    required property AppCommands commands

    contentItem: RowLayout {
        spacing: 24

        Label {
            Layout.fillWidth: true
            text: item.text
            color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
        }
        Label {
            objectName: "shortcutLabel"
            visible: text.length > 0
            text: item.action ? item.commands.shortcutText(item.action.shortcut) : ""
            color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
            opacity: 0.7
        }
    }
}
