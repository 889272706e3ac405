import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts

// One KPI: title, value, a sparkline of its series in the card's colour, and a caption.
DashboardCard {
    id: kpi

    required property var card

    spacing: 14
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        PlainText {
            text: kpi.card.title.toUpperCase()
            font.pixelSize: Theme.captionSize
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: Theme.secondary
        }
        PlainText {
            objectName: "kpiValue"
            Layout.fillWidth: true
            text: kpi.card.value
            font.pixelSize: Theme.figureSize
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
            elide: Text.ElideRight
        }
    }
    SparklineArea {
        Layout.fillWidth: true
        Layout.preferredHeight: 32
        points: kpi.card.points
        color: Theme.tint(kpi.card.color)
    }
    PlainText {
        objectName: "kpiCaption"
        Layout.fillWidth: true
        text: kpi.card.caption
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
        elide: Text.ElideRight
    }
}
