import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls
import Velto.Estimates

// One project's page in place of the clients split: the overview card, then the pulse, the AI
// insight (owners and admins) and the tasks beside a 320-point column of estimate, milestone,
// category, workload and contributor sections, then the Linear and Asana mapping cards. It
// presents the task sheet, the estimate import and the delete confirmation.
Rectangle {
    id: pane

    required property ClientsViewModel screen
    required property ProjectDetailModel page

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
            if (pane.page.showEstimateIngestSheet && pane.screen.estimates && !ingestPopup.opened)
                ingestPopup.open();
            if (pane.page.showDeleteTaskConfirm)
                deleteDialog.open();
            else
                deleteDialog.close();
        }
    }

    Popup {
        id: ingestPopup
        objectName: "estimateIngestPopup"
        property EstimateIngestSheetModel sheetModel: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        background: Item {}
        Overlay.modal: Rectangle { color: Theme.scrim }
        onAboutToShow: sheetModel = pane.screen.estimates.ingestSheet(pane.page.projectId, ingestPopup)
        onClosed: {
            sheetModel = null;
            pane.page.ingestSheetClosed();
        }
        contentItem: Loader {
            active: ingestPopup.sheetModel !== null
            sourceComponent: EstimateIngestSheet {
                objectName: "estimateIngestSheet"
                model: ingestPopup.sheetModel
                onDismissed: ingestPopup.close()
            }
        }
    }

    // The open panel that the ingest sheet's "Choose Estimate File" asks for.
    EstimateFileDialog {
        objectName: "estimateFileDialog"
        picker: pane.screen.estimates ? pane.screen.estimates.filePicker : null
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
