import QtQuick
import QtQuick.Controls
import Velto.App

// A menu of the menu bar that makes its rows the first time it opens. Its actions belong to the
// bar, so their keys work before the menu was ever opened. `entries` lists them in order, null
// for a line between groups.
Menu {
    id: barMenu

    required property AppCommands commands
    property var entries: []
    property Component separator: MenuSeparator {}

    // Items that show their shortcuts.
    delegate: AppMenuItem {
        commands: barMenu.commands
    }

    onAboutToShow: {
        if (count > 0)
            return;
        for (const entry of entries) {
            if (entry)
                addAction(entry);
            else
                addItem(separator.createObject(barMenu.contentItem));
        }
    }
}
