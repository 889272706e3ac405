import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// A tool call under an answer: the proposed report (pressed once, it opens the report form with
// its client, project and days), or a note that this version does not know the action.
Item {
    id: root

    required property var card
    required property color orange
    signal pressed()

    implicitHeight: root.card.kind === "report" ? reportButton.implicitHeight : unknownRow.implicitHeight
    implicitWidth: root.card.kind === "report" ? reportButton.implicitWidth : unknownRow.implicitWidth

    AccentTextModifier { id: accentText; opacity: 1 }

    AbstractButton {
        id: reportButton
        objectName: "reportCardButton"
        visible: root.card.kind === "report"
        width: parent.width
        enabled: !root.card.dispatched
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.name: qsTr("Generate report")
        onClicked: root.pressed()
        background: Rectangle {
            radius: Theme.cardRadius
            color: Qt.alpha(Theme.accent, root.card.dispatched ? 0.04 : (reportButton.hovered ? 0.12 : 0.08))
            border.width: Theme.hairlineWidth
            border.color: Qt.alpha(Theme.accent, 0.2)
            FocusRing { visible: reportButton.visualFocus; controlRadius: Theme.cardRadius }
        }
        contentItem: RowLayout {
            spacing: 10
            opacity: root.card.dispatched ? 0.6 : 1
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 10
                Layout.topMargin: 9
                Layout.bottomMargin: 9
                implicitWidth: 30
                implicitHeight: 30
                radius: Theme.rowRadius
                color: Qt.alpha(Theme.accent, 0.14)
                VeltoPhIcon {
                    anchors.centerIn: parent
                    icon: "file-magnifying-glass"
                    weight: VeltoIconWeight.Bold
                    size: 14
                    foreground: accentText.color
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 9
                Layout.bottomMargin: 9
                spacing: 2
                PlainText {
                    text: qsTr("Generate report")
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    VeltoLabel {
                        objectName: "clientChip"
                        visible: (root.card.clientChip || "").length > 0
                        title: root.card.clientChip || ""
                        icon: "user-rectangle"
                        weight: VeltoIconWeight.Regular
                        size: 11
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                    VeltoLabel {
                        objectName: "projectChip"
                        visible: (root.card.projectChip || "").length > 0
                        title: root.card.projectChip || ""
                        icon: "folder"
                        weight: VeltoIconWeight.Regular
                        size: 11
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                    VeltoLabel {
                        objectName: "periodChip"
                        visible: (root.card.periodText || "").length > 0
                        title: root.card.periodText || ""
                        icon: "calendar-blank"
                        weight: VeltoIconWeight.Regular
                        size: 11
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                }
                PlainText {
                    objectName: "clientNotFound"
                    visible: (root.card.notFoundNote || "").length > 0
                    Layout.fillWidth: true
                    text: root.card.notFoundNote || ""
                    font.pixelSize: Theme.footnoteSize
                    color: root.orange
                    wrapMode: Text.Wrap
                }
            }
            VeltoPhIcon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 9
                Layout.rightMargin: 10
                icon: "arrow-up-right"
                weight: VeltoIconWeight.Bold
                size: 11
                foreground: accentText.color
            }
        }
    }

    Rectangle {
        id: unknownRow
        objectName: "unknownActionCard"
        visible: root.card.kind === "unknown"
        width: parent.width
        implicitWidth: unknownContent.implicitWidth + 20
        implicitHeight: unknownContent.implicitHeight + 16
        radius: Theme.rowRadius
        color: Qt.alpha(Theme.secondary, 0.06)
        RowLayout {
            id: unknownContent
            x: 10
            y: 8
            width: parent.width - 20
            spacing: 8
            VeltoPhIcon {
                icon: "question"
                weight: VeltoIconWeight.Regular
                size: 16
                foreground: Theme.secondary
            }
            PlainText {
                Layout.fillWidth: true
                text: root.card.text || ""
                font.pixelSize: Theme.captionSize
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
    }
}
