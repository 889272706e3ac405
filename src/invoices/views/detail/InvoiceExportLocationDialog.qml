import QtQuick
import QtQuick.Controls
import Velto.Controls
import Velto.Invoices

// Asks where to save the PDF when the system names no Downloads folder.
Item {
    id: host

    required property InvoiceDetailModel model

    function open(name) {
        // Asked only when there is no Downloads folder: Documents, else home.
        dialog.openIn(dialog.chooser.standardFolder(true), name);
    }

    SaveFileDialog {
        id: dialog
        objectName: "invoiceExportDialog"
        parent: Overlay.overlay
        title: "Export PDF"
        message: "Choose where to save the invoice PDF."
        nameFilters: ["PDF documents (*.pdf)"]
        acceptLabel: "Export"
        onFileChosen: file => host.model.exportToChosenLocation(file)
        onRejected: host.model.cancelChosenLocation()
    }
}
