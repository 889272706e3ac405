import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Controls

// One watchlist row: the severity dot beside the title, the evidence, the recommendation and,
// when the insight has one, its action. Names and numbers are data: plain text only.
RowLayout {
    id: row

    required property var insight
    signal action(string action)

    readonly property color severityColor: insight.severity === "atRisk" ? Theme.red : Theme.orange

    objectName: "insightRow-" + insight.id
    spacing: 10

    Rectangle {
        objectName: "severityDot"
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 12 + 7
        Layout.bottomMargin: 12
        implicitWidth: 7
        implicitHeight: 7
        radius: width / 2
        color: row.severityColor
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 5

        PlainText {
            objectName: "insightTitle"
            Layout.fillWidth: true
            text: row.insight.title
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
        }
        PlainText {
            objectName: "insightEvidence"
            Layout.fillWidth: true
            text: row.insight.evidence
            wrapMode: Text.Wrap
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }
        PlainText {
            objectName: "insightRecommendation"
            Layout.fillWidth: true
            text: row.insight.recommendation
            wrapMode: Text.Wrap
            font.pixelSize: Theme.calloutSize
        }
        AbstractButton {
            id: actionButton
            objectName: "insightAction"
            visible: row.insight.action !== ""
            Layout.topMargin: 2
            activeFocusOnTab: visible
            hoverEnabled: true
            Accessible.name: row.insight.actionTitle
            implicitWidth: label.implicitWidth
            implicitHeight: label.implicitHeight
            onClicked: row.action(row.insight.action)
            contentItem: RowLayout {
                id: label
                spacing: 4
                opacity: actionButton.down ? 0.6 : actionButton.hovered ? 0.8 : 1
                PlainText {
                    objectName: "insightActionTitle"
                    text: row.insight.actionTitle
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.Medium
                    color: row.severityColor
                }
                VeltoPhIcon {
                    icon: "arrow-right"
                    weight: VeltoIconWeight.Regular
                    size: 11
                    foreground: row.severityColor
                    Layout.alignment: Qt.AlignVCenter
                }
            }
            background: Item {
                FocusRing { visible: actionButton.visualFocus; controlRadius: Theme.smallRadius }
            }
        }
    }
}
