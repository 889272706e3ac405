import QtQuick
import QtQuick.Controls
import Velto.App
import Velto.Controls
import Velto.Settings

// The settings window: 720 × 520, its tabs for a signed-in person, else the signed-out
// placeholder. Escape closes it.
Window {
    id: window

    required property VeltoApp app

    objectName: "settings"
    title: qsTr("Settings")
    width: 720
    height: 520
    minimumWidth: 720
    maximumWidth: 720
    minimumHeight: 520
    maximumHeight: 520
    color: Theme.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: window.close()
    }

    Loader {
        anchors.fill: parent
        active: window.app.settingsEnvironment !== null
        sourceComponent: SettingsView {
            objectName: "settingsView"
            environment: window.app.settingsEnvironment
        }
    }
}
