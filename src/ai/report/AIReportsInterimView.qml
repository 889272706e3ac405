import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReport
import Velto.Components
import Velto.Controls

// The Reports section for now: the workspace's reports, newest first, and the one picked.
Item {
    id: root

    required property AIReportsListModel model

    objectName: "reportsInterimView"

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: list
            objectName: "reportsList"
            Layout.fillHeight: true
            Layout.preferredWidth: 220
            clip: true
            spacing: 6
            topMargin: 8
            bottomMargin: 8
            model: root.model
            currentIndex: root.model.selectedRow
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Keys.onReturnPressed: root.model.select(currentIndex)
            Keys.onSpacePressed: root.model.select(currentIndex)
            onCurrentIndexChanged: if (activeFocus) root.model.select(currentIndex)

            delegate: ItemDelegate {
                id: row
                required property int index
                required property string title
                required property string dates
                required property string scope
                objectName: "reportRow"
                width: list.width - 16
                x: 8
                highlighted: index === root.model.selectedRow
                onClicked: root.model.select(index)
                contentItem: Column {
                    spacing: 3
                    PlainText {
                        width: parent.width
                        text: row.title
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        width: parent.width
                        text: row.scope + " \u00b7 " + row.dates
                        elide: Text.ElideRight
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                }
            }

            PlainText {
                objectName: "noReports"
                visible: root.model.isEmpty
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "No reports yet. Generate your first report to get insights about your time tracking data."
                color: Theme.secondary
            }
        }

        Rectangle { Layout.fillHeight: true; Layout.preferredWidth: 1; color: Theme.separator }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Made anew for each report, so its scroll position and index start at the top.
            Repeater {
                model: root.model.selectedContent !== null ? [root.model.selectedContent] : []
                delegate: AIReportContentView {
                    required property AIReportContentModel modelData
                    objectName: "reportContent"
                    width: parent.width
                    height: parent.height
                    model: modelData
                }
            }
            Column {
                visible: root.model.selectedContent === null
                anchors.centerIn: parent
                spacing: 8
                VeltoPhIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "file-text"
                    weight: VeltoIconWeight.Regular
                    size: 36
                    foreground: Theme.tertiary
                }
                PlainText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Select a report to view"
                    color: Theme.secondary
                    font.pixelSize: Theme.calloutSize
                }
                PlainText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Choose a report from the list on the left, or generate a new one."
                    color: Theme.tertiary
                    font.pixelSize: Theme.captionSize
                }
            }
        }
    }
}
