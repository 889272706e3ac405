import QtQuick
import Velto.App
import Velto.Invoices

SendInvoiceSheetHost {
    id: overlay

    required property VeltoApp app

    presenter: overlay.app.sendInvoiceSheetPresenter
}
