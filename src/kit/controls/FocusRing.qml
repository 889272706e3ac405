import QtQuick

// The accent ring drawn around the control that has the keyboard focus, outside its edge.
Rectangle {
    property real controlRadius: Theme.radius
    // The ring's distance from the control's edge; its corners keep the control's curve.
    readonly property real gap: 3

    anchors.fill: parent
    anchors.margins: -gap
    radius: controlRadius + gap
    color: "transparent"
    border.width: 2.5
    border.color: Theme.focusRing
}
