import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// One project's page in place of the clients split: the overview card, then the pulse, the AI
// insight (owners and admins) and the tasks beside a 320-point column of estimate, milestone,
// category, workload and contributor sections, then the Linear and Asana mapping cards. It
// presents the task sheet, the estimate import and the delete confirmation.
Rectangle {
    id: pane

    required property ClientsViewModel screen
    required property ProjectDetailModel page
    /// Makes the host of the estimate import the page's "Import Estimate" opens: an item whose
    /// `projectId` opens the import for that project and goes back to empty when it closes.
    /// Without one no import opens.
    property Component estimateImport: null

    objectName: "projectDetailPane"
    color: Theme.window

    ScrollView {
        id: scroll
        objectName: "projectDetailScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            x: 20
            y: 20
            width: scroll.availableWidth - 40
            spacing: 18

            ProjectOverviewCard {
                Layout.fillWidth: true
                page: pane.page
            }

            // Two columns, the right one 320 wide; where that would leave the left column too
            // little for the pulse (the editor open beside a default-size window), one under the other.
            GridLayout {
                id: columnsGrid
                readonly property bool stacked: width - 18 - 320 < 300
                Layout.fillWidth: true
                columns: stacked ? 1 : 2
                columnSpacing: 18
                rowSpacing: 18

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 18
                    ProjectPulseCard {
                        Layout.fillWidth: true
                        page: pane.page
                    }
                    Loader {
                        objectName: "projectInsightLoader"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        active: pane.page.canManage
                        visible: active
                        sourceComponent: ProjectInsightCard { page: pane.page }
                    }
                    ProjectTaskSection {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        page: pane.page
                    }
                }

                ColumnLayout {
                    objectName: "projectRightColumn"
                    Layout.fillWidth: columnsGrid.stacked
                    Layout.preferredWidth: columnsGrid.stacked ? -1 : 320
                    Layout.maximumWidth: columnsGrid.stacked ? Number.POSITIVE_INFINITY : 320
                    Layout.alignment: Qt.AlignTop
                    spacing: 18
                    ProjectEstimateSections {
                        visible: pane.page.canManage
                        Layout.fillWidth: true
                        page: pane.page
                    }
                    ProjectWorkloadSections {
                        Layout.fillWidth: true
                        page: pane.page
                    }
                }
            }

            ProjectMappingCardView {
                visible: pane.page.linearCard.isShown
                Layout.fillWidth: true
                mapping: pane.page.linearCard
            }
            ProjectMappingCardView {
                visible: pane.page.asanaCard.isShown
                Layout.fillWidth: true
                mapping: pane.page.asanaCard
            }
            Item { implicitHeight: 2 }
        }
    }

    EditTaskSheetHost {
        id: taskSheet
        environment: pane.screen.editors
        onTaskIdChanged: if (taskId.length === 0) pane.page.editSheetClosed()
    }

    // The page's flags open the sheets; each sheet reports its own closing back.
    Connections {
        target: pane.page
        function onSheetsChanged() {
            if (pane.page.editingTaskId.length > 0)
                taskSheet.taskId = pane.page.editingTaskId;
            if (pane.page.showEstimateIngestSheet && estimateImportHost.item)
                estimateImportHost.item.projectId = pane.page.projectId;
            if (pane.page.showDeleteTaskConfirm)
                deleteDialog.open();
            else
                deleteDialog.close();
        }
    }

    Loader {
        id: estimateImportHost
        sourceComponent: pane.estimateImport
    }
    Connections {
        target: estimateImportHost.item
        function onProjectIdChanged() {
            if (estimateImportHost.item.projectId.length === 0)
                pane.page.ingestSheetClosed();
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "deleteTaskDialog"
        title: qsTr("Delete Task?")
        anchors.centerIn: parent
        width: Math.min(pane.width - 80, 440)
        modal: true
        closePolicy: Popup.CloseOnEscape
        onRejected: pane.page.cancelDeleteTask()
        onAccepted: pane.page.confirmDeleteTask()
        onOpened: cancelDeleteButton.forceActiveFocus()

        PlainText {
            objectName: "deleteTaskMessage"
            width: parent.width
            text: pane.page.deleteTaskMessage
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmDeleteTaskButton"
                text: qsTr("Delete")
                destructive: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                id: cancelDeleteButton
                objectName: "cancelDeleteTaskButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
