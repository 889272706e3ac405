import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts

// The frame of every dashboard card: content stacked leading-aligned, 16 points of padding, on the
// control background in a rounded rectangle of radius 12 with a 1-point separator outline.
Rectangle {
    id: card

    property real spacing: 14
    default property alias content: column.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 32
    radius: Theme.sheetRadius
    color: Theme.cardBackground
    border.width: 1
    border.color: ChartStyle.separator(0.5)

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: card.spacing
    }
}
