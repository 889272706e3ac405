import QtQuick
import Velto.Controls
import Velto.Charts
import QtQuick.Controls

// Small bars on a common base line, one per row of the model (scaled to its largest value): a day
// with a value is at least `minimumBarHeight` high in the colour, a day without one a stub of that
// height in the separator tone. Each bar's tooltip is its row's toolTip.
//     SparklineBars { model: row.sparkline; color: Theme.secondary; height: 16 }
Item {
    id: spark

    required property BarChartModel model
    property color color: Theme.blue
    property real spacing: 2
    property real minimumBarHeight: 3
    property real barOpacity: 0.55

    implicitHeight: 16

    readonly property real barWidth: model.count > 0
        ? Math.max(1, (width - spacing * (model.count - 1)) / model.count) : 0

    Repeater {
        model: spark.model
        delegate: Rectangle {
            required property int index
            required property double value
            required property double fraction
            required property string toolTip

            objectName: "sparkBar"
            x: index * (spark.barWidth + spark.spacing)
            y: spark.height - height
            width: spark.barWidth
            height: value > 0 ? Math.max(spark.minimumBarHeight, spark.height * fraction) : spark.minimumBarHeight
            radius: Theme.tinyRadius
            color: value > 0 ? Qt.alpha(spark.color, spark.barOpacity) : ChartStyle.separator(0.18)

            HoverHandler {
                id: hover
            }
            ToolTip.visible: hover.hovered && toolTip.length > 0
            ToolTip.delay: 300
            ToolTip.text: toolTip
        }
    }
}
