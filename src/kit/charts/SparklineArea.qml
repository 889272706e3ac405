import QtQuick
import Velto.Controls
import Velto.Charts

// A sparkline of a smoothed line over a gradient area, its curve computed in C++
// (SparklineCurve: points on a unit square, y up); no points draw a flat hairline.
//     SparklineArea { points: card.sparkline; color: Theme.purple; height: 32 }
Item {
    id: spark

    property var points: []
    property color color: Theme.blue
    property real lineWidth: 1.5

    implicitHeight: 32

    Rectangle {
        objectName: "sparkHairline"
        visible: spark.points.length === 0
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: ChartStyle.separator(0.3)
    }

    Canvas {
        id: canvas
        objectName: "sparkCurve"
        visible: spark.points.length > 0
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const pts = spark.points;
            if (pts.length === 0)
                return;
            const inset = spark.lineWidth;
            const w = width;
            const h = height - inset * 2;
            const px = p => p.x * w;
            const py = p => inset + (1 - p.y) * h;
            const gradient = ctx.createLinearGradient(0, 0, 0, height);
            gradient.addColorStop(0, Qt.alpha(spark.color, 0.35));
            gradient.addColorStop(1, Qt.alpha(spark.color, 0.02));
            ctx.beginPath();
            ctx.moveTo(px(pts[0]), height);
            for (let i = 0; i < pts.length; ++i)
                ctx.lineTo(px(pts[i]), py(pts[i]));
            ctx.lineTo(px(pts[pts.length - 1]), height);
            ctx.closePath();
            ctx.fillStyle = gradient;
            ctx.fill();
            ctx.beginPath();
            ctx.moveTo(px(pts[0]), py(pts[0]));
            for (let j = 1; j < pts.length; ++j)
                ctx.lineTo(px(pts[j]), py(pts[j]));
            ctx.lineWidth = spark.lineWidth;
            ctx.lineCap = "round";
            ctx.lineJoin = "round";
            ctx.strokeStyle = spark.color;
            ctx.stroke();
        }
    }

    onPointsChanged: canvas.requestPaint()
    onColorChanged: canvas.requestPaint()
    onWidthChanged: canvas.requestPaint()
    onHeightChanged: canvas.requestPaint()
}
