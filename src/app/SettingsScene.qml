import QtQuick
import QtQuick.Controls
import Velto.App
import Velto.Controls

// The settings window; until its tabs arrive it shows the backup block alone.
Window {
    id: window

    required property VeltoApp app

    objectName: "settings"
    title: qsTr("Settings")
    width: 640
    height: 560
    minimumWidth: 520
    minimumHeight: 420
    color: Theme.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: window.close()
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: backupBlock.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: backupBlock

            objectName: "backupBlock"
            x: 24
            y: 24
            width: window.width - 48
            active: window.app.backupSettings !== null
            sourceComponent: BackupSettingsView {
                model: window.app.backupSettings
            }
        }
    }
}
