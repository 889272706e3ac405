import QtQuick
import QtQuick.Templates as T
import Velto.Controls

// One provider filter: the selected chip is filled with the accent, its text black or white,
// whichever reads on it.
T.AbstractButton {
    id: chip

    required property string title
    required property bool selected

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: chip.title
    Accessible.checked: chip.selected

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? Theme.accent : Qt.alpha(Theme.secondary, chip.hovered ? 0.16 : 0.1)
        FocusRing {
            controlRadius: parent.radius
            visible: chip.visualFocus
        }
    }
    contentItem: PlainText {
        id: label
        text: chip.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.captionSize
        font.weight: chip.selected ? Font.DemiBold : Font.Medium
        color: chip.selected ? HexColor.contrastingForeground(AppAccentSetting.appAccentColorHex)
                             : Theme.secondary
    }
}
