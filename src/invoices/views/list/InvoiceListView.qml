import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The Invoices section: quick filters beside the list column (search, then the status sections or
// an empty state). An opened invoice's detail takes the whole view; back returns with the filter and
// the search as they were. "requestNewInvoice" (Add Invoice, Ctrl+N) opens the new-invoice sheet,
// also over a detail.
Item {
    id: root

    required property InvoiceListEnvironment environment
    // The detail of one invoice: made with `invoiceId`; its `back()` signal closes it.
    property Component detail: null
    readonly property InvoiceListModel list: environment.makeList(root)

    objectName: "invoiceListView"

    Binding {
        target: root.list
        property: "shown"
        value: root.visible
    }

    Loader {
        id: detailLoader
        objectName: "invoiceDetailLoader"
        anchors.fill: parent
        active: root.list.selectedInvoiceId.length > 0 && root.detail !== null
        sourceComponent: root.detail
        onLoaded: {
            item.invoiceId = root.list.selectedInvoiceId;
            item.back.connect(root.list.closeDetail);
        }
    }

    RowLayout {
        anchors.fill: parent
        visible: !detailLoader.active
        spacing: 0

        Rectangle {
            Layout.preferredWidth: 210
            Layout.fillHeight: true
            color: Qt.alpha(Theme.controlBackground, 0.35)
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 14
                InvoiceFilterPanel {
                    Layout.fillWidth: true
                    list: root.list
                }
                Item { Layout.fillHeight: true }
            }
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Theme.separator
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            InvoiceListHeader {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                list: root.list
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.separator
            }
            // One cell for both, each filling it: the lines become visible while the list is still
            // being made, and a layout cell of their own could keep the 0 height it had while hidden.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                InvoiceListEmptyState {
                    objectName: "invoiceListEmptyState"
                    anchors.fill: parent
                    visible: root.list.state !== "list"
                    list: root.list
                }
                InvoiceListLines {
                    objectName: "invoiceLines"
                    anchors.fill: parent
                    visible: root.list.state === "list"
                    list: root.list
                    canOpen: root.detail !== null
                }
            }
        }
    }

    NewInvoiceSheetHost {
        anchors.fill: parent
        presenter: root.list.sheets
    }
}
