import QtQuick
import QtQuick.Dialogs
import Velto.Invoices

// Asks where to save the PDF when the system names no Downloads folder.
Item {
    id: host

    required property InvoiceDetailModel model

    function open(name) {
        dialog.selectedFile = "file:///" + name;
        dialog.open();
    }

    FileDialog {
        id: dialog
        title: "Export PDF"
        fileMode: FileDialog.SaveFile
        nameFilters: ["PDF documents (*.pdf)"]
        acceptLabel: "Export"
        onAccepted: host.model.exportToChosenLocation(selectedFile)
        onRejected: host.model.cancelChosenLocation()
    }
}
