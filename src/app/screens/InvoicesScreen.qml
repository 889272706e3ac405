import QtQuick
import Velto.App
import Velto.Invoices

InvoicesHomeView {
    id: screen

    required property VeltoApp app

    model: screen.app.invoices.home
    dashboard: screen.app.invoices.dashboard
    invoiceList: Component {
        InvoiceListView {
            environment: screen.app.invoiceListEnvironment
            detail: Component {
                InvoiceDetailHost {
                    environment: screen.app.invoiceDetailEnvironment
                }
            }
        }
    }
}
