import QtQuick

// The accent ring drawn around the control that has the keyboard focus, outside its edge.
Rectangle {
    property real controlRadius: Theme.radius

    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2.5
    border.color: Theme.focusRing
}
