import QtQuick
import Velto.Invoices

// The detail screen as the invoice list opens it: given the invoice's id after loading, it makes its
// model and leads back through `back`.
Item {
    id: host

    required property InvoiceDetailEnvironment environment
    property string invoiceId: ""

    signal back

    objectName: "invoiceDetailHost"

    Loader {
        anchors.fill: parent
        active: host.invoiceId.length > 0
        sourceComponent: InvoiceDetailView {
            id: detail
            model: host.environment.makeDetail(host.invoiceId, detail)
            showsBack: true
            onBack: host.back()
        }
    }
}
