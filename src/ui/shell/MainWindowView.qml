import QtQuick
import QtQuick.Controls

// The main window's root view; the sidebar and its sections arrive with the main window area.
Rectangle {
    objectName: "mainWindowView"
    implicitWidth: 900
    implicitHeight: 560
    color: palette.window

    Label {
        anchors.centerIn: parent
        text: "Velto"
        font.pixelSize: 28
        opacity: 0.35
    }
}
