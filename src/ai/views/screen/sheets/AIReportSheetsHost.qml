import QtQuick
import QtQuick.Controls
import Velto.Controls
import Velto.AIReportSheets

// Shows the presenter's open sheets over the window, modal, one fresh view per sheet, and the
// save panel of the comparison's export. Each sheet takes Escape itself.
Item {
    id: host

    required property AIReportSheetsPresenter presenter

    component SheetPopup: Popup {
        id: popup
        property Component sheet: null
        property bool open: false
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: popup.open
        background: Item {}
        Overlay.modal: Rectangle { color: Theme.scrim }
        contentItem: Loader {
            focus: true
            sourceComponent: popup.open ? popup.sheet : null
        }
    }

    SheetPopup {
        objectName: "sharingPopup"
        open: host.presenter.sharing !== null
        sheet: Component {
            AIReportSharingView { model: host.presenter.sharing; focus: true }
        }
    }
    SheetPopup {
        objectName: "comparisonPickerPopup"
        open: host.presenter.picker !== null
        sheet: Component {
            AIReportComparisonPickerView { model: host.presenter.picker; focus: true }
        }
    }
    SheetPopup {
        objectName: "comparisonPopup"
        open: host.presenter.comparison !== null
        sheet: Component {
            AIReportComparisonView {
                model: host.presenter.comparison
                focus: true
                width: Math.min(960, Math.max(640, host.width - 80))
                height: Math.min(680, Math.max(420, host.height - 80))
            }
        }
    }
    SheetPopup {
        objectName: "saveTemplatePopup"
        open: host.presenter.saveTemplate !== null
        sheet: Component {
            SaveTemplateSheet { model: host.presenter.saveTemplate; focus: true }
        }
    }

    Loader {
        active: host.presenter.savePanel !== null
        sourceComponent: SavePanelHost { panel: host.presenter.savePanel }
    }
}
