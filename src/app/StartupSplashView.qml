import QtQuick
import QtQuick.Controls

// Shown while the local store opens and the services are wired.
Rectangle {
    id: splash

    property bool running: true

    objectName: "startupSplash"
    color: palette.window

    BusyIndicator {
        anchors.centerIn: parent
        running: splash.running
        visible: splash.running
    }
}
