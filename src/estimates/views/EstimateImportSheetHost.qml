import QtQuick
import QtQuick.Controls
import Velto.Controls
import Velto.Estimates

// Presents a project's estimate import over the window: set `projectId` to open the sheet for that
// project; it goes back to empty when the sheet closes. The open panel that the sheet's "Choose
// Estimate File" asks for comes with it.
Item {
    id: host

    required property EstimatesEnvironment environment
    /// The project the estimate goes to (id text); empty while no sheet is open.
    property string projectId

    onProjectIdChanged: {
        if (host.projectId.length > 0 && !ingestPopup.opened)
            ingestPopup.open();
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
        onAboutToShow: sheetModel = host.environment.ingestSheet(host.projectId, ingestPopup)
        onClosed: {
            sheetModel = null;
            host.projectId = "";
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

    EstimateFileDialog {
        objectName: "estimateFileDialog"
        picker: host.environment.filePicker
    }
}
