import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The list column without rows: no invoices in the workspace yet, or none that passes the filter
// and the search.
ColumnLayout {
    id: state

    required property InvoiceListModel list
    readonly property bool noInvoices: list.state === "empty"

    spacing: noInvoices ? 16 : 12

    Item { Layout.fillHeight: true }
    VeltoPhIcon {
        Layout.alignment: Qt.AlignHCenter
        icon: state.noInvoices ? "file-text" : "magnifying-glass"
        weight: VeltoIconWeight.Regular
        size: state.noInvoices ? 40 : 32
        foreground: Theme.tertiary
    }
    PlainText {
        objectName: "emptyTitle"
        Layout.alignment: Qt.AlignHCenter
        text: state.noInvoices ? qsTr("No invoices yet.") : qsTr("No invoices match your search.")
        font.pixelSize: state.noInvoices ? Theme.title2Size : Theme.calloutSize
        color: Theme.secondary
    }
    PlainText {
        Layout.alignment: Qt.AlignHCenter
        visible: state.noInvoices
        text: qsTr("Create your first invoice.")
        font.pixelSize: Theme.calloutSize
        color: Theme.tertiary
    }
    Button {
        objectName: "createInvoiceButton"
        Layout.alignment: Qt.AlignHCenter
        visible: state.noInvoices
        highlighted: true
        iconName: "plus"
        text: qsTr("Create Invoice")
        font.weight: Font.Medium
        onClicked: state.list.openNewInvoiceSheet()
    }
    Button {
        objectName: "clearSearchButton"
        Layout.alignment: Qt.AlignHCenter
        visible: !state.noInvoices
        text: qsTr("Clear Search")
        font.pixelSize: Theme.calloutSize
        onClicked: state.list.clearSearch()
    }
    Item { Layout.fillHeight: true }
}
