import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// "AI PROJECT INSIGHTS": the backend's verdict (status, summary, up to four items of each list)
// or, without one, the page's own summary; a failure shows under it. The texts come from the
// backend and are shown as plain text. Refresh asks again unless a request runs.
ColumnLayout {
    id: section

    required property ProjectDetailModel page
    readonly property var insight: page.insight

    function toneColor(tone) {
        switch (tone) {
        case "red": return Theme.red;
        case "orange": return Theme.orange;
        case "green": return Theme.green;
        }
        return Theme.secondary;
    }

    objectName: "projectInsightSection"
    spacing: 10
    Component.onCompleted: page.loadInsight()

    RowLayout {
        Layout.fillWidth: true
        ProjectSectionCaption { text: qsTr("AI PROJECT INSIGHTS") }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "refreshInsightButton"
            enabled: !section.insight.loading
            text: section.insight.loading ? "" : qsTr("Refresh")
            implicitHeight: 24
            onClicked: section.page.refreshInsight()
            Spinner {
                anchors.centerIn: parent
                visible: section.insight.loading === true
                size: 16
                scale: 0.65
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 20
        radius: Theme.rowRadius
        color: Theme.cardBackground

        ColumnLayout {
            id: content
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            RowLayout {
                visible: section.insight.hasInsight === true
                spacing: 6
                VeltoPhIcon {
                    icon: section.insight.statusIcon ?? "question"
                    weight: VeltoIconWeight.Fill
                    size: 12
                    foreground: section.toneColor(section.insight.statusTone)
                }
                PlainText {
                    objectName: "insightStatus"
                    text: section.insight.statusTitle ?? ""
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                    color: section.toneColor(section.insight.statusTone)
                }
            }
            PlainText {
                objectName: "insightOutdated"
                visible: text.length > 0
                Layout.fillWidth: true
                text: section.insight.outdatedText ?? ""
                wrapMode: Text.Wrap
                font.pixelSize: Theme.captionSize
                color: Theme.orange
            }
            PlainText {
                objectName: "insightSummary"
                Layout.fillWidth: true
                text: section.insight.summary ?? ""
                wrapMode: Text.Wrap
                font.pixelSize: Theme.calloutSize
                lineHeight: 1.2
                color: Theme.secondary
            }
            Repeater {
                model: section.insight.lists ?? []
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 3
                    PlainText {
                        text: modelData.title
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: modelData.items
                        delegate: PlainText {
                            required property string modelData
                            objectName: "insightItem"
                            Layout.fillWidth: true
                            text: "• " + modelData
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.calloutSize
                            color: Theme.secondary
                        }
                    }
                }
            }
            PlainText {
                objectName: "insightError"
                visible: text.length > 0
                Layout.fillWidth: true
                text: section.insight.errorText ?? ""
                wrapMode: Text.Wrap
                font.pixelSize: Theme.captionSize
                color: Theme.orange
            }
        }
    }
}
