import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReport
import Velto.AIReportSheets
import Velto.AIReports
import Velto.Controls

// The AI reports screen: the header row above the list pane and the selected report, with the
// delete alerts, the undo toast and the notice of a report asked for again over them.
Rectangle {
    id: root

    required property AIReportsScreenModel model
    // The save panel the exports ask; none leaves the panel to the program's own host.
    property QtObject savePanel: null
    // The report generation sheet is open: Escape is the sheet's then.
    property bool sheetOpen: false

    objectName: "aiReportsView"
    color: Theme.shellCard

    Component.onCompleted: root.model.appear()
    Component.onDestruction: if (root.model) root.model.disappear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AIReportsHeaderRow {
            Layout.fillWidth: true
            model: root.model
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.separator
            opacity: 0.35
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            AIReportsListPane {
                Layout.fillHeight: true
                // The detail pane takes what is left over.
                Layout.fillWidth: false
                Layout.minimumWidth: 260
                // The widest the pane gets: a period with both years fits beside its badge.
                Layout.preferredWidth: 360
                Layout.maximumWidth: 360
                model: root.model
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
                    objectName: "noSelection"
                    visible: root.model.selectedContent === null
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Select a report to view its content"
                    VeltoPhIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        icon: "file-text"
                        weight: VeltoIconWeight.Regular
                        size: 36
                        foreground: Theme.tertiary
                    }
                    PlainText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Select a report to view"
                        color: Theme.secondary
                        font.pixelSize: Theme.calloutSize
                    }
                    PlainText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Choose a report from the list on the left, or generate a new one."
                        color: Theme.tertiary
                        font.pixelSize: Theme.captionSize
                    }
                }
            }
        }
    }

    // A generation that answered with a report already kept says so over the shown report.
    Rectangle {
        objectName: "generationNotice"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 48, 520)
        visible: root.model.generationNotice.length > 0 && !root.model.showUndoToast
        implicitHeight: noticeRow.implicitHeight + 20
        radius: Theme.cardRadius
        color: Theme.popupBackground
        border.width: 1
        border.color: Theme.border
        RowLayout {
            id: noticeRow
            x: 16
            y: 10
            width: parent.width - 32
            spacing: 12
            VeltoPhIcon { icon: "info"; weight: VeltoIconWeight.Regular; size: 16; foreground: Theme.secondary }
            PlainText {
                objectName: "generationNoticeText"
                Layout.fillWidth: true
                text: root.model.generationNotice
                wrapMode: Text.Wrap
                font.pixelSize: Theme.calloutSize
            }
            Button {
                text: "OK"
                font.pixelSize: Theme.captionSize
                topPadding: 2
                bottomPadding: 2
                onClicked: root.model.dismissGenerationNotice()
            }
        }
    }

    AIReportsUndoToast {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 48, 520)
        model: root.model
    }

    AIReportsAlerts {
        model: root.model
    }

    AIReportSheetsHost {
        anchors.fill: parent
        presenter: root.model.sheets
    }

    Loader {
        active: root.savePanel !== null
        sourceComponent: SavePanelHost { panel: root.savePanel }
    }

    // Escape ends a running generation while no sheet is open.
    Shortcut {
        sequence: "Esc"
        enabled: root.model.status.showProgress && !root.sheetOpen && root.model.sheets.sharing === null
                 && root.model.sheets.picker === null && root.model.sheets.comparison === null
        onActivated: root.model.cancelGeneration()
    }
}
