import QtQuick
import QtQuick.Controls
import Velto.Controls as Kit
import Velto.App

Kit.WindowMenuBar {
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

    // The menus' actions, held here so their keys work before a menu was ever opened.
    readonly property Action checkForUpdatesAction: Action {
        text: qsTr("Check for Updates…")
        onTriggered: menuBar.commands.checkForUpdates()
    }
    readonly property Action settingsAction: Action {
        text: qsTr("Settings…")
        shortcut: "Ctrl+,"
        onTriggered: menuBar.commands.openSettings()
    }
    readonly property Action quitAction: Action {
        text: qsTr("Quit Velto")
        shortcut: "Ctrl+Q"
        onTriggered: menuBar.commands.quit()
    }
    readonly property Action newTaskAction: Action {
        text: qsTr("New Task")
        enabled: menuBar.commands.accountCommandsEnabled
        shortcut: menuBar.freeShortcut("Ctrl+N")
        onTriggered: menuBar.commands.newTask()
    }
    readonly property Action generateReportAction: Action {
        text: qsTr("Generate Report…")
        enabled: menuBar.commands.accountCommandsEnabled
        shortcut: "Shift+Ctrl+R"
        onTriggered: menuBar.commands.generateReport()
    }
    readonly property Action viewReportsAction: Action {
        text: qsTr("View Reports")
        enabled: menuBar.commands.accountCommandsEnabled
        shortcut: "Alt+Ctrl+R"
        onTriggered: menuBar.commands.viewReports()
    }
    readonly property Action commandPaletteAction: Action {
        text: qsTr("Command Palette")
        enabled: menuBar.commands.accountCommandsEnabled
        onTriggered: menuBar.commands.showCommandPalette()
    }
    readonly property Action sendFeedbackAction: Action {
        text: qsTr("Send Feedback…")
        onTriggered: menuBar.commands.sendFeedback()
    }
    readonly property Action onboardingAction: Action {
        text: qsTr("View Onboarding")
        onTriggered: menuBar.commands.viewOnboarding()
    }
    readonly property Action whatsNewAction: Action {
        text: qsTr("What's New")
        onTriggered: menuBar.commands.whatsNew()
    }

    AppBarMenu {
        commands: menuBar.commands
        title: qsTr("Velto")
        entries: [menuBar.checkForUpdatesAction, null, menuBar.settingsAction, null, menuBar.quitAction]
    }
    AppBarMenu {
        commands: menuBar.commands
        title: qsTr("File")
        entries: [menuBar.newTaskAction]
    }
    AppBarMenu {
        commands: menuBar.commands
        title: qsTr("Reports")
        entries: [menuBar.generateReportAction, null, menuBar.viewReportsAction]
    }
    AppBarMenu {
        commands: menuBar.commands
        title: qsTr("Navigate")
        entries: [menuBar.commandPaletteAction]
    }
    AppBarMenu {
        commands: menuBar.commands
        title: qsTr("Help")
        entries: [menuBar.sendFeedbackAction, null, menuBar.onboardingAction, menuBar.whatsNewAction]
    }
}
