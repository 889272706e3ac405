import QtQuick
import QtQuick.Controls

// Shown while the local store opens and the services are wired.
Rectangle {
    objectName: "startupSplash"
    color: palette.window

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
