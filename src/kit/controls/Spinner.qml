import QtQuick

// A small turning arc in the secondary colour: work is under way.
Item {
    id: spinner

    property real size: 14
    property color color: Theme.secondary

    implicitWidth: size
    implicitHeight: size
    // The arc is painted once; a new colour (the scheme changed) or size paints it again.
    onColorChanged: arc.requestPaint()
    onSizeChanged: arc.requestPaint()

    Canvas {
        id: arc
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = Math.max(1.5, spinner.size / 8);
            ctx.lineCap = "round";
            ctx.strokeStyle = spinner.color;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, (Math.min(width, height) - ctx.lineWidth) / 2, 0, Math.PI * 1.5);
            ctx.stroke();
        }
        Component.onCompleted: requestPaint()
    }
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.visible
    }
}
