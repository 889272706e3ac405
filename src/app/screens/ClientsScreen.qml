import QtQuick
import Velto.App
import Velto.Clients
import Velto.Estimates
import Velto.Invoices

ClientsView {
    id: view

    required property VeltoApp app

    environment: view.app.clientsEnvironment
    // The invoices' new-invoice sheet, over the screen's presenter.
    invoiceSheet: Component {
        NewInvoiceSheetHost {
            presenter: view.screen.invoiceSheets
        }
    }
    // The estimates' import sheet, over the screen's estimates environment.
    estimateImport: Component {
        EstimateImportSheetHost {
            environment: view.screen.estimates
        }
    }
}
