import QtQuick
import QtQuick.Controls
import Velto.App

// The settings window; until its tabs arrive it shows the backup block alone.
Window {
    id: window

    required property VeltoApp app

    objectName: "settings"
    title: qsTr("Settings")
    width: 640
    height: 560
    color: palette.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: window.close()
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        Loader {
            objectName: "backupBlock"
            width: parent.width
            active: window.app.backupSettings !== null
            sourceComponent: BackupSettingsView {
                x: 24
                y: 24
                width: window.width - 48
                model: window.app.backupSettings
            }
        }
    }
}
