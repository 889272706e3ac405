import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The invitation to read the running build's release notes; a click asks for their sheet.
AbstractButton {
    id: row

    required property WhatsNewRowModel model

    objectName: "whatsNewRow"
    leftPadding: 9
    rightPadding: 9
    topPadding: 7
    bottomPadding: 7
    focusPolicy: Qt.StrongFocus
    Accessible.name: "What's new, " + model.versionLabel
    ToolTip.visible: hovered
    ToolTip.delay: 800
    ToolTip.text: versionText.truncated ? "See what's new in Velto\n" + row.model.versionLabel
                                        : "See what's new in Velto"
    onClicked: model.requestWhatsNew()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.sheetRadius
        color: Qt.alpha(row.palette.windowText, row.hovered || row.visualFocus ? 0.09 : 0.055)
        border.width: 1
        border.color: Qt.alpha(row.palette.windowText, 0.11)
    }

    contentItem: RowLayout {
        spacing: 8

        Item {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 22

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.alpha(Theme.purple, 0.95) }
                    GradientStop { position: 0.5; color: Qt.alpha(Theme.blue, 0.9) }
                    GradientStop { position: 1.0; color: Qt.alpha(Theme.cyan, 0.86) }
                }
            }

            VeltoPhIcon {
                anchors.centerIn: parent
                icon: "sparkle"
                weight: VeltoIconWeight.Fill
                size: 11
                foreground: Theme.textOnColour
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            PlainText {
                Layout.fillWidth: true
                text: "What's new"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: row.palette.windowText
            }

            PlainText {
                id: versionText
                objectName: "whatsNewVersion"
                Layout.fillWidth: true
                text: row.model.versionLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.Medium
                color: Qt.alpha(row.palette.windowText, 0.62)
            }
        }

        VeltoPhIcon {
            icon: "caret-right"
            weight: VeltoIconWeight.Bold
            size: 9
            foreground: Qt.alpha(row.palette.windowText, 0.42)
        }
    }
}
