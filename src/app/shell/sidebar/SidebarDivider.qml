import QtQuick
import QtQuick.Layouts

// A hairline between groups of a popover's entries.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: Qt.alpha(palette.windowText, 0.12)
}
