import QtQuick
import Velto.App

// Makes a screen's view from its own file when the screen is shown: the main window names no screen's
// types, so the QML of a screen never opened is never compiled or kept.
Loader {
    id: root

    // Relative to this module's folder, e.g. "screens/ClientsScreen.qml".
    required property url screen
    required property VeltoApp app

    focus: true
    Component.onCompleted: root.setSource(root.screen, { "app": root.app })
}
