import QtQuick
import QtQuick.Layouts

// The line between blocks or rows inside a settings card, with `gap` above and below.
Rectangle {
    property real gap: 0

    Layout.fillWidth: true
    Layout.topMargin: gap
    Layout.bottomMargin: gap
    implicitHeight: 1
    color: Theme.separator
}
