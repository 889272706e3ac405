import QtQuick
import QtQuick.Controls
import Velto.AIReport
import Velto.Controls

// The report's scope badge, its facts (period, model, generation time, analysis flags) and the
// quality tier with its percentage.
Rectangle {
    id: root

    required property AIReportContentModel model

    objectName: "metadataHeader"
    implicitHeight: column.implicitHeight + 24
    color: Theme.window

    Column {
        id: column
        x: 20
        y: 12
        width: parent.width - 40
        spacing: 8

        Rectangle {
            objectName: "scopeBadge"
            width: badgeRow.implicitWidth + 16
            height: badgeRow.implicitHeight + 8
            radius: Theme.smallRadius
            color: Qt.alpha(Theme.accent, 0.10)
            Accessible.role: Accessible.StaticText
            Accessible.name: "Report type: " + root.model.badgeText
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 4
                VeltoPhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: root.model.badgeIcon
                    weight: VeltoIconWeight.Regular
                    size: 10
                    foreground: Theme.primary
                }
                PlainText {
                    objectName: "scopeBadgeText"
                    text: root.model.badgeText
                    font.pixelSize: Theme.captionSize
                }
            }
        }

        Flow {
            objectName: "metadataFacts"
            width: parent.width
            spacing: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: root.model.factsAccessibleName
            Repeater {
                model: root.model.facts
                delegate: VeltoLabel {
                    required property var modelData
                    objectName: "metadataFact"
                    title: modelData.text
                    icon: modelData.icon
                    weight: VeltoIconWeight.Regular
                    size: 12
                    spacing: 4
                    color: Theme.labelTint(modelData.tone)
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                }
            }
        }

        Row {
            objectName: "qualityRow"
            visible: root.model.hasQuality
            spacing: 4
            readonly property color tierColor: root.model.qualityTier === "high" ? Theme.greenLabel
                                             : (root.model.qualityTier === "medium" ? Theme.orangeLabel : Theme.redLabel)
            Accessible.role: Accessible.StaticText
            Accessible.name: "Report quality: " + root.model.qualityText
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Quality:"
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VeltoPhIcon {
                    objectName: "qualityIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: root.model.hasQuality ? root.model.qualityIcon : "circle"
                    weight: VeltoIconWeight.Fill
                    size: 10
                    foreground: parent.parent.tierColor
                }
                PlainText {
                    objectName: "qualityText"
                    text: root.model.qualityText
                    color: parent.parent.tierColor
                    font.pixelSize: Theme.footnoteSize
                    font.weight: Font.Medium
                }
            }
        }
    }
}
