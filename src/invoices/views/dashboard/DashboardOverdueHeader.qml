import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The top of the "Overdue clients" card: its title, subtitle and count, or the text that no
// invoice is overdue. The clients follow as rows of the dashboard's list, then DashboardOverdueFooter.
DashboardCardSlice {
    id: header

    required property InvoiceDashboardModel model
    readonly property bool isEmpty: header.model.overdueClientRows.count === 0

    part: DashboardCardSlice.Top
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 16 + (isEmpty ? 0 : 12)

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: header.width - 32
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                PlainText { text: "Overdue clients"; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold }
                PlainText {
                    Layout.fillWidth: true
                    text: "Send a friendly nudge — reminder uses your Stripe pay link when connected."
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                    wrapMode: Text.WordWrap
                }
            }
            PlainText {
                objectName: "overdueCount"
                Layout.alignment: Qt.AlignTop
                visible: text.length > 0
                text: header.model.overdueCountText
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
        PlainText {
            visible: header.isEmpty
            Layout.fillWidth: true
            Layout.minimumHeight: 40
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "No overdue invoices. 🎉"
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }
    }
}
