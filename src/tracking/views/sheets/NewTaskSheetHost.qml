import QtQuick
import Velto.Controls
import QtQuick.Controls
import Velto.Sheets

// Presents the presenter's new-task sheet over the window, modal, one fresh view per sheet.
// Escape belongs to the sheet (a dropdown's open list takes it first), so the popup never closes
// by itself.
Item {
    id: host

    required property NewTaskSheetPresenter presenter

    Popup {
        id: popup
        objectName: "newTaskSheetPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: host.presenter.sheet !== null
        onOpened: if (loader.item) loader.item.applyFocus()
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
            NewTaskSheet {
                model: host.presenter.sheet
                focus: true
            }
        }
    }
}
