import QtQuick
import QtQuick.Controls
import Velto.Controls

// A small round button showing one icon, as on a proposal row.
AbstractButton {
    id: button

    required property string glyph
    property string toolTipText

    implicitWidth: 24
    implicitHeight: 24
    focusPolicy: Qt.StrongFocus
    Accessible.name: toolTipText
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.text: toolTipText
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()

    background: Rectangle {
        radius: Theme.sheetRadius
        color: Theme.controlBackground
        border.width: button.activeFocus ? 2 : 0
        border.color: HexColor.fromHex(AppAccentSetting.appAccentColorHex)
    }
    contentItem: Item {
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: button.glyph
            weight: VeltoIconWeight.Bold
            size: 11
            foreground: Theme.secondary
        }
    }
}
