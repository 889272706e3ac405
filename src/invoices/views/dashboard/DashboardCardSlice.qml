import QtQuick
import Velto.Invoices
import Velto.Controls
import Velto.Charts

// A band of a dashboard card whose rows are items of a list: the top band with the card's upper
// corners, a middle band (one row), or the bottom band with its lower corners. Bands laid one
// under the other draw one card, as DashboardCard does.
Item {
    id: slice

    enum Part { Top, Middle, Bottom }

    property int part: DashboardCardSlice.Middle
    readonly property real cornerRadius: Theme.sheetRadius

    // The rounded rectangle runs past the band's open edge; the clip cuts it there.
    clip: part !== DashboardCardSlice.Middle

    Rectangle {
        visible: slice.part !== DashboardCardSlice.Middle
        width: slice.width
        y: slice.part === DashboardCardSlice.Bottom ? -slice.cornerRadius * 2 : 0
        height: slice.height + slice.cornerRadius * 2
        radius: slice.cornerRadius
        color: Theme.cardBackground
        border.width: 1
        border.color: ChartStyle.separator(0.5)
    }
    Rectangle {
        visible: slice.part === DashboardCardSlice.Middle
        anchors.fill: parent
        color: Theme.cardBackground
        Rectangle { width: 1; height: parent.height; color: ChartStyle.separator(0.5) }
        Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: ChartStyle.separator(0.5) }
    }
}
