import QtQuick

// An image loaded from `source`, filling the frame with its aspect kept and cut to a rounded
// rectangle of `radius` (a circle when the radius is half the size). Drawn on a canvas, which
// every scene-graph backend can clip to a curve. `status` tells loading, ready and error apart.
Item {
    id: root

    required property url source
    property real radius: 0
    readonly property int status: image.status

    Image {
        id: image
        source: root.source
        visible: false
        asynchronous: true
        onStatusChanged: canvas.requestPaint()
    }

    Canvas {
        id: canvas
        anchors.fill: parent
        visible: image.status === Image.Ready
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const context = getContext("2d");
            context.reset();
            if (image.status !== Image.Ready || image.implicitWidth <= 0 || image.implicitHeight <= 0)
                return;
            const scale = Math.max(width / image.implicitWidth, height / image.implicitHeight);
            const drawnWidth = image.implicitWidth * scale;
            const drawnHeight = image.implicitHeight * scale;
            context.beginPath();
            context.roundedRect(0, 0, width, height, root.radius, root.radius);
            context.clip();
            context.drawImage(image, (width - drawnWidth) / 2, (height - drawnHeight) / 2, drawnWidth, drawnHeight);
        }
    }
}
