import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Velto.Controls

// A card, chip or menu box of the report sheet: reached with Tab, pressed with Space or Return,
// with the kit's focus ring and a tooltip while hovered.
T.AbstractButton {
    id: control

    property string help: ""
    property real ringRadius: Theme.rowRadius

    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    padding: 0
    Accessible.name: control.text
    Keys.onReturnPressed: if (control.enabled) control.clicked()
    Keys.onEnterPressed: if (control.enabled) control.clicked()

    ToolTip.visible: control.hovered && control.help.length > 0
    ToolTip.text: control.help

    FocusRing {
        visible: control.visualFocus || (control.activeFocus && control.focusReason === Qt.TabFocusReason)
        controlRadius: control.ringRadius
    }
}
