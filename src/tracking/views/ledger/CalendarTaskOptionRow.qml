import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One task to match a meeting to: colour dot, name, client and project path, a check when chosen.
AbstractButton {
    id: row

    required property string name
    required property string path
    required property string colorHex
    required property bool isSelected

    readonly property color accent: HexColor.fromHex(AppAccentSetting.appAccentColorHex)

    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()

    background: Rectangle {
        radius: Theme.rowRadius
        color: row.isSelected ? Qt.alpha(row.accent, 0.12) : Theme.controlBackground
        border.width: row.activeFocus ? 2 : 0
        border.color: row.accent
    }

    contentItem: RowLayout {
        spacing: 10
        Rectangle {
            implicitWidth: 9
            implicitHeight: 9
            radius: width / 2
            color: HexColor.fromHex(row.colorHex)
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            PlainText {
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.bodySize
                color: Theme.primary
            }
            PlainText {
                Layout.fillWidth: true
                text: row.path
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
            }
        }
        VeltoPhIcon {
            visible: row.isSelected
            icon: "check-circle"
            weight: VeltoIconWeight.Fill
            size: 16
            foreground: row.accent
        }
    }
}
