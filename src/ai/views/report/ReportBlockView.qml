import QtQuick
import QtQuick.Controls
import Velto.AIReport
import Velto.Controls

// One block of a report as the document renderer draws it, chosen by the block's kind.
Loader {
    id: root

    required property var block
    required property Item renderer

    width: parent ? parent.width : 0
    sourceComponent: {
        switch (block.kind) {
        case "heading": return plainHeading;
        case "projectHeading": return projectHeading;
        case "paragraph": return paragraph;
        case "bulletList": return bulletList;
        case "numberedList": return numberedList;
        case "blockquote": return blockquote;
        case "table": return table;
        case "keyValue": return keyValue;
        }
        return null;
    }

    Component {
        id: plainHeading
        PlainText {
            id: heading
            objectName: "reportHeading"
            text: root.block.title
            topPadding: 4
            wrapMode: Text.Wrap
            color: Theme.secondary
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: root.block.title
            ReportTitleAnchor {
                item: heading
                anchorId: root.block.anchorId
                tracker: root.renderer.tracker
                contentRoot: root.renderer.contentRoot
                layoutRevision: root.renderer.layoutRevision
            }
        }
    }

    Component {
        id: projectHeading
        Rectangle {
            id: projectBox
            objectName: "reportProjectHeading"
            implicitHeight: projectRow.implicitHeight + 20
            radius: Theme.rowRadius
            color: Theme.controlFill(0.45)
            Accessible.role: Accessible.Heading
            Accessible.name: root.block.title
            Row {
                id: projectRow
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 10
                Rectangle {
                    objectName: "projectColorBar"
                    y: 3
                    width: 3
                    height: 18
                    radius: width / 2
                    color: Qt.alpha(HexColor.fromHex(root.block.colorHex), 0.85)
                }
                Column {
                    width: parent.width - 13
                    spacing: 3
                    PlainText {
                        text: "PROJECT"
                        color: Theme.tertiary
                        font.pixelSize: Theme.miniSize
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.5
                    }
                    PlainText {
                        width: parent.width
                        text: root.block.title
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.title3Size
                        font.weight: Font.DemiBold
                    }
                }
            }
            ReportTitleAnchor {
                item: projectBox
                anchorId: root.block.anchorId
                tracker: root.renderer.tracker
                contentRoot: root.renderer.contentRoot
                layoutRevision: root.renderer.layoutRevision
            }
        }
    }

    Component {
        id: paragraph
        ReportRichText {
            objectName: "reportParagraph"
            text: root.block.rich
            contentModel: root.renderer.contentModel
            color: root.block.isLead ? Theme.primary : Qt.alpha(Theme.primary, 0.88)
            font.pixelSize: root.block.isLead ? Theme.titleSize : Theme.subheadlineSize
        }
    }

    Component {
        id: bulletList
        Column {
            leftPadding: 4
            spacing: 8
            Repeater {
                model: root.block.items
                delegate: Row {
                    required property var modelData
                    spacing: 10
                    Item {
                        width: 16
                        height: 18
                        VeltoPhIcon {
                            objectName: "listMarker"
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 5
                            icon: modelData.icon
                            weight: VeltoIconWeight.Bold
                            size: 10
                            foreground: Theme.primary
                        }
                    }
                    ReportRichText {
                        width: root.width - 30
                        text: modelData.rich
                        contentModel: root.renderer.contentModel
                        font.pixelSize: root.block.emphasised ? Theme.titleSize : Theme.subheadlineSize
                        font.weight: root.block.emphasised ? Font.Medium : Font.Normal
                    }
                }
            }
        }
    }

    Component {
        id: numberedList
        Column {
            spacing: 10
            Repeater {
                model: root.block.items
                delegate: Row {
                    required property var modelData
                    spacing: 10
                    Rectangle {
                        width: 22
                        height: 22
                        radius: width / 2
                        color: Qt.alpha(Theme.accent, 0.12)
                        PlainText {
                            anchors.centerIn: parent
                            text: modelData.badge
                            color: badgeAccent.color
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.Bold
                            AccentTextModifier { id: badgeAccent }
                        }
                    }
                    ReportRichText {
                        y: 2
                        width: root.width - 32
                        text: modelData.rich
                        contentModel: root.renderer.contentModel
                        font.pixelSize: root.block.emphasised ? Theme.titleSize : Theme.subheadlineSize
                        font.weight: root.block.emphasised ? Font.Medium : Font.Normal
                    }
                }
            }
        }
    }

    Component {
        id: blockquote
        Rectangle {
            implicitHeight: quoteText.implicitHeight + 24
            radius: Theme.cardRadius
            color: Qt.alpha(Theme.accent, 0.05)
            Rectangle {
                x: 12
                y: 12
                width: 3
                height: parent.height - 24
                radius: width / 2
                color: Theme.accent
            }
            ReportRichText {
                id: quoteText
                x: 25
                y: 12
                width: parent.width - 37
                text: root.block.rich
                contentModel: root.renderer.contentModel
                color: Theme.secondary
                font.italic: true
            }
        }
    }

    Component {
        id: table
        ReportTableView {
            table: root.block.table
            renderer: root.renderer
        }
    }

    Component {
        id: keyValue
        Rectangle {
            implicitHeight: Math.max(pairLabel.implicitHeight, pairValue.implicitHeight) + 16
            radius: Theme.rowRadius
            color: Theme.controlFill(0.35)
            PlainText {
                id: pairLabel
                x: 12
                y: 8 + (pairValue.baselineOffset - baselineOffset)
                text: root.block.label
                color: Theme.secondary
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
            }
            ReportRichText {
                id: pairValue
                x: pairLabel.x + pairLabel.width + 8
                y: 8
                width: parent.width - x - 12
                text: root.block.rich
                contentModel: root.renderer.contentModel
            }
        }
    }
}
