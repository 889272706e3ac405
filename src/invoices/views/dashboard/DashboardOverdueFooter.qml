import QtQuick
import QtQuick.Layouts
import Velto.Invoices

// The bottom of the "Overdue clients" card, under its last client row: the card's padding.
DashboardCardSlice {
    part: DashboardCardSlice.Bottom
    Layout.fillWidth: true
    implicitHeight: 16
}
