import QtQuick
import QtQuick.Layouts
import Velto.Controls

// One estimate document of the list: tile, title, recipient, project, link badge and totals.
Rectangle {
    id: row

    required property string title
    required property string recipient
    required property string projectName
    required property bool isLinked
    required property string tintHex
    required property string amountText
    required property string detailText

    readonly property color tint: isLinked ? HexColor.fromHex(tintHex) : Theme.orange
    readonly property color badgeColor: isLinked ? Theme.green : Theme.orange

    implicitHeight: content.implicitHeight + 24
    radius: Theme.sheetRadius
    color: Theme.cardBackground

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            implicitWidth: 42
            implicitHeight: 42
            radius: Theme.rowRadius
            color: Qt.alpha(row.tint, 0.14)
            VeltoPhIcon { anchors.centerIn: parent; icon: "file-text"; weight: VeltoIconWeight.Regular; size: 16; foreground: row.tint }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            PlainText {
                objectName: "documentTitle"
                Layout.fillWidth: true
                text: row.title
                elide: Text.ElideRight
                font.weight: Font.DemiBold
            }
            RowLayout {
                spacing: 6
                PlainText { text: row.recipient; color: Theme.secondary; font.pixelSize: Theme.captionSize }
                PlainText { visible: row.projectName.length > 0; text: "•"; color: Theme.tertiary; font.pixelSize: Theme.captionSize }
                PlainText {
                    visible: row.projectName.length > 0
                    text: row.projectName
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
                Rectangle {
                    implicitWidth: badge.implicitWidth + 12
                    implicitHeight: badge.implicitHeight + 4
                    radius: height / 2
                    color: Qt.alpha(row.badgeColor, 0.1)
                    PlainText {
                        id: badge
                        anchors.centerIn: parent
                        text: row.isLinked ? qsTr("Linked") : qsTr("Prospect")
                        color: row.badgeColor
                        font.pixelSize: Theme.footnoteSize
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 4
            PlainText {
                objectName: "documentAmount"
                Layout.alignment: Qt.AlignRight
                text: row.amountText
                font.family: "monospace"
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "documentDetail"
                Layout.alignment: Qt.AlignRight
                text: row.detailText
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
            }
        }
    }
}
