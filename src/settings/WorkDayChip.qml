import QtQuick
import QtQuick.Controls
import Velto.Controls

// A day of the working week: a small rounded chip filled with the accent while it is a work day,
// its label in the colour that reads on the accent. A click asks its owner to flip it.
AbstractButton {
    id: chip

    checkable: false
    implicitWidth: 36
    implicitHeight: 26
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Keys.onSpacePressed: clicked()

    background: Rectangle {
        radius: Theme.radius
        color: chip.checked ? Theme.accent : Theme.softFillPressed
        border.width: chip.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }
    contentItem: Text {
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: chip.checked ? Theme.textOnAccent : Theme.secondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
        font.weight: chip.checked ? Font.DemiBold : Font.Normal
    }
}
