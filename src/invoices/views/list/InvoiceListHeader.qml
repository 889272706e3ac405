import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The row above the list: the search box, then the chosen filter's title and, while invoices are
// fetched, a spinner.
RowLayout {
    id: header

    required property InvoiceListModel list

    spacing: 8

    SearchField {
        id: search
        objectName: "invoiceSearch"
        // A width of its own, not a share of the row's: the row's width is still 0 when a Loader
        // first makes the list, and the share worked out then stayed.
        Layout.preferredWidth: 280
        Layout.minimumWidth: 120
        implicitHeight: 30
        radius: Theme.radius
        color: Theme.controlBackground
        border.color: Qt.alpha(Theme.primary, Theme.separator.a * 0.5)
        iconSize: 12
        placeholderText: qsTr("Search invoices or clients")
        font.pixelSize: Theme.bodySize
        text: header.list.searchText
        field.onTextEdited: header.list.searchText = search.text
        onCleared: header.list.clearSearch()
    }
    Item { Layout.fillWidth: true }
    PlainText {
        objectName: "selectedFilterTitle"
        text: header.list.selectedFilterTitle
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
        color: Theme.secondary
    }
    Spinner {
        visible: header.list.isSyncing
        size: 12
    }
}
