import QtQuick

// Says why a control cannot be used. It holds the control as its one child and stays enabled
// itself (a disabled item takes no hover), so while the control is disabled and the pointer
// rests on it, `reason` shows as a tooltip:
//     UnavailableHint { reason: qsTr("…"); Button { enabled: false; text: qsTr("Invite") } }
Item {
    id: hint

    property string reason
    readonly property Item control: children.length > 0 ? children[0] : null
    readonly property bool showing: tip.visible

    implicitWidth: control ? control.implicitWidth : 0
    implicitHeight: control ? control.implicitHeight : 0

    Binding { target: hint.control; property: "width"; value: hint.width; when: hint.control !== null }
    Binding { target: hint.control; property: "height"; value: hint.height; when: hint.control !== null }

    HoverHandler {
        id: hover
    }
    ToolTip {
        id: tip
        objectName: "unavailableTip"
        parent: hint
        visible: hover.hovered && hint.control !== null && !hint.control.enabled && hint.reason.length > 0
        text: hint.reason
    }
}
