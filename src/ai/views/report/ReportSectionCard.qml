import QtQuick
import Velto.AIReport
import Velto.Controls

// One top-level section of the report: its title (with the "Suggested actions" badge and note
// for recommendations) and its items, project items gathered under their coloured heading.
Rectangle {
    id: root

    required property var card
    required property Item renderer
    readonly property bool recommendations: card.recommendations

    objectName: "reportSectionCard"
    implicitHeight: column.implicitHeight + 32
    radius: Theme.sheetRadius
    color: recommendations ? Qt.alpha(Theme.accent, 0.07) : Theme.controlFill(0.28)
    border.width: recommendations ? 1.25 : 1
    border.color: recommendations ? Qt.alpha(Theme.accent, 0.22) : Theme.hairline(0.45)

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        Column {
            width: parent.width
            spacing: 8

            Rectangle {
                objectName: "suggestedActionsBadge"
                visible: root.recommendations
                width: badgeRow.implicitWidth + 16
                height: badgeRow.implicitHeight + 8
                radius: height / 2
                color: Qt.alpha(Theme.accent, 0.12)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 6
                    VeltoPhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sparkle"
                        weight: VeltoIconWeight.Bold
                        size: 10
                        foreground: Theme.primary
                    }
                    PlainText {
                        text: "SUGGESTED ACTIONS"
                        color: badgeAccent.color
                        font.pixelSize: Theme.footnoteSize
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.4
                        AccentTextModifier { id: badgeAccent }
                    }
                }
            }
            PlainText {
                id: sectionTitle
                objectName: "reportSectionTitle"
                width: parent.width
                text: root.card.title
                wrapMode: Text.Wrap
                font.pixelSize: Theme.largeTitleSize
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: root.card.title
                ReportTitleAnchor {
                    item: sectionTitle
                    anchorId: root.card.id
                    tracker: root.renderer.tracker
                    contentRoot: root.renderer.contentRoot
                    layoutRevision: root.renderer.layoutRevision
                }
            }
        }
        PlainText {
            visible: root.recommendations
            text: "Inferred from your tracking data"
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
        Column {
            width: parent.width
            spacing: 12
            Repeater {
                model: root.card.items
                delegate: ReportItemView {
                    required property var modelData
                    item: modelData
                    renderer: root.renderer
                }
            }
        }
    }
}
