import QtQuick
import QtQuick.Controls
import Velto.App

MenuBar {
    id: menuBar

    required property AppCommands commands
    // Signed out, the commands that need an account are disabled; Settings, Quit, Feedback, the
    // onboarding and the release notes stay.
    // A key a screen's header action holds ("Ctrl+N"): a menu item with that key lets it go, so
    // one press does one thing instead of taking turns between the two.
    property string heldShortcut: ""

    function freeShortcut(key) {
        return heldShortcut === key ? "" : key;
    }

    Menu {
        // Items that show their shortcuts.
        delegate: AppMenuItem {
            commands: menuBar.commands
        }

        title: qsTr("Velto")

        Action {
            text: qsTr("Check for Updates…")
            onTriggered: menuBar.commands.checkForUpdates()
        }
        MenuSeparator {}
        Action {
            text: qsTr("Settings…")
            shortcut: "Ctrl+,"
            onTriggered: menuBar.commands.openSettings()
        }
        MenuSeparator {}
        Action {
            text: qsTr("Quit Velto")
            shortcut: "Ctrl+Q"
            onTriggered: menuBar.commands.quit()
        }
    }
    Menu {
        // Items that show their shortcuts.
        delegate: AppMenuItem {
            commands: menuBar.commands
        }

        title: qsTr("File")

        Action {
            text: qsTr("New Task")
            enabled: menuBar.commands.accountCommandsEnabled
            shortcut: menuBar.freeShortcut("Ctrl+N")
            onTriggered: menuBar.commands.newTask()
        }
    }
    Menu {
        // Items that show their shortcuts.
        delegate: AppMenuItem {
            commands: menuBar.commands
        }

        title: qsTr("Reports")

        Action {
            text: qsTr("Generate Report…")
            enabled: menuBar.commands.accountCommandsEnabled
            shortcut: "Shift+Ctrl+R"
            onTriggered: menuBar.commands.generateReport()
        }
        MenuSeparator {}
        Action {
            text: qsTr("View Reports")
            enabled: menuBar.commands.accountCommandsEnabled
            shortcut: "Alt+Ctrl+R"
            onTriggered: menuBar.commands.viewReports()
        }
    }
    Menu {
        // Items that show their shortcuts.
        delegate: AppMenuItem {
            commands: menuBar.commands
        }

        title: qsTr("Navigate")

        Action {
            text: qsTr("Command Palette")
            enabled: menuBar.commands.accountCommandsEnabled
            onTriggered: menuBar.commands.showCommandPalette()
        }
    }
    Menu {
        // Items that show their shortcuts.
        delegate: AppMenuItem {
            commands: menuBar.commands
        }

        title: qsTr("Help")

        Action {
            text: qsTr("Send Feedback…")
            onTriggered: menuBar.commands.sendFeedback()
        }
        MenuSeparator {}
        Action {
            text: qsTr("View Onboarding")
            onTriggered: menuBar.commands.viewOnboarding()
        }
        Action {
            text: qsTr("What's New")
            onTriggered: menuBar.commands.whatsNew()
        }
    }
}
