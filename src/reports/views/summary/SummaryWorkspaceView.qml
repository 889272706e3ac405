import QtQuick
import QtQuick.Layouts
import Velto.Reports.Summary
import Velto.Controls

// The Summary section: the period header and the scrolling report column beside the overview
// panel, on the window colour. Its screen model is made with the view and goes with it, so every
// visit starts from this week with no filter.
FocusScope {
    id: root

    required property SummaryEnvironment environment
    readonly property SummaryWorkspaceModel screen: environment.makeScreen(root)
    readonly property color windowColor: Theme.shellCard

    objectName: "summaryWorkspaceView"

    // The first frame shows the placeholders; the period's figures are worked out after it.
    AfterFirstFrame {
        visible: false
        onDrawn: root.screen.screenShown()
    }

    Rectangle {
        anchors.fill: parent
        color: root.windowColor
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SyncDriftBanner {
            Layout.fillWidth: true
            check: root.screen.syncCheck
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ColumnLayout {
                objectName: "reportColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                SummaryPeriodHeader {
                    objectName: "summaryPeriodHeader"
                    z: 1
                    Layout.fillWidth: true
                    screen: root.screen
                    windowColor: root.windowColor
                    focus: true
                }
                PendingSyncRow {
                    Layout.fillWidth: true
                    check: root.screen.syncCheck
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.separator
                }
                SummaryMainColumn {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    screen: root.screen
                    windowColor: root.windowColor
                }
            }

            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: Theme.separator
            }

            SummaryOverviewPanel {
                Layout.preferredWidth: 300
                Layout.minimumWidth: 300
                Layout.maximumWidth: 300
                Layout.fillHeight: true
                screen: root.screen
                windowColor: root.windowColor
            }
        }
    }

    // The exports' save panel and their "Save Failed" alert.
    Loader {
        active: root.screen.savePanel !== null
        sourceComponent: SavePanelHost {
            panel: root.screen.savePanel
        }
    }
}
