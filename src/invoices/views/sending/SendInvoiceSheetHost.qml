import QtQuick
import Velto.Controls
import QtQuick.Controls
import Velto.Invoices

// Presents the presenter's send sheet over the window, modal, one fresh view per sheet. The sheet
// takes Escape itself (Cancel), so the popup never closes on its own.
Item {
    id: host

    required property SendInvoiceSheetPresenter presenter

    Popup {
        objectName: "sendInvoiceSheetPopup"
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
            SendInvoiceSheet {
                model: host.presenter.sheet
                focus: true
                onCloseRequested: host.presenter.dismiss()
            }
        }
    }
}
