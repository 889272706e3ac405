import QtQuick
import Velto.Controls
import QtQuick.Controls
import Velto.WorkManagement

// Presents the presenter's association sheet over the window, modal, one fresh view per request.
// Escape belongs to the sheet (a picker's open list takes it first).
Item {
    id: host

    required property ExternalWorkAssociationPresenter presenter

    Popup {
        objectName: "externalWorkAssociationPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: host.presenter.sheet !== null
        background: Item {}
        Overlay.modal: Rectangle {
            color: Theme.scrim
        }

        contentItem: Loader {
            id: loader
            focus: true
            sourceComponent: host.presenter.sheet !== null ? sheetComponent : null
            Connections {
                target: host.presenter
                function onSheetChanged() {
                    loader.sourceComponent = null;
                    loader.sourceComponent = host.presenter.sheet !== null ? sheetComponent : null;
                }
            }
        }
        Component {
            id: sheetComponent
            ExternalWorkProjectAssociationSheet {
                model: host.presenter.sheet
                focus: true
            }
        }
    }
}
