import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components
import Velto.Controls
import Velto.Invoices

// The Invoices section: a plain list of the workspace's invoices (number, client, status, total);
// a row opens the invoice, whose header leads back.
Item {
    id: root

    required property InvoiceDetailEnvironment environment
    property string openInvoiceId: ""

    objectName: "invoicesSection"

    Loader {
        anchors.fill: parent
        sourceComponent: root.openInvoiceId.length > 0 ? detailComponent : listComponent
    }

    Component {
        id: listComponent
        ColumnLayout {
            id: list
            readonly property InterimInvoiceListModel model: root.environment.makeInterimList(list)
            spacing: 0
            PlainText {
                Layout.margins: 20
                text: "Invoices"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            PlainText {
                visible: list.model.rows.length === 0
                Layout.leftMargin: 20
                text: "No invoices yet."
                color: Theme.secondary
            }
            ListView {
                objectName: "interimInvoiceList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: list.model.rows
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    objectName: "invoiceRow"
                    width: ListView.view.width
                    onClicked: root.openInvoiceId = modelData.invoiceId
                    contentItem: RowLayout {
                        spacing: 12
                        PlainText {
                            Layout.preferredWidth: 140
                            text: row.modelData.number
                            font.family: "monospace"
                            elide: Text.ElideRight
                        }
                        PlainText {
                            Layout.fillWidth: true
                            text: row.modelData.client
                            elide: Text.ElideRight
                        }
                        InvoiceStatusBadge { label: row.modelData.badgeLabel; tone: row.modelData.badgeTone }
                        PlainText {
                            Layout.preferredWidth: 110
                            horizontalAlignment: Text.AlignRight
                            text: row.modelData.total
                            font.family: "monospace"
                        }
                    }
                }
            }
        }
    }

    Component {
        id: detailComponent
        InvoiceDetailView {
            id: detail
            model: root.environment.makeDetail(root.openInvoiceId, detail)
            showsBack: true
            onBack: root.openInvoiceId = ""
        }
    }
}
