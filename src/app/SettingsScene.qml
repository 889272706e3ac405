import QtQuick
import Velto.App

// The settings window; its tabs arrive with the settings area and need the session's services.
Window {
    id: window

    required property VeltoApp app

    objectName: "settings"
    title: qsTr("Settings")
    width: 640
    height: 480
    color: palette.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: window.close()
    }
}
