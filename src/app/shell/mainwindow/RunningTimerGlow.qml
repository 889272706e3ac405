import QtQuick
import Velto.MainWindow
import Velto.Controls

// A soft light of the running task's colour rising from the lower leading corner.
Item {
    id: root

    required property string colorHex
    property bool dark: false
    readonly property color tint: HexColor.fromHex(colorHex)
    readonly property var strengths: dark ? [0.3, 0.12, 0.03] : [0.55, 0.28, 0.08]

    // Made only while shown: a hidden canvas still keeps its picture. The light has no edges, so it
    // is painted at a quarter of the size and drawn scaled up (a sixteenth of the memory).
    // The picture covers only the light's reach (0.9 of the height from the corner) and two clear
    // pixels past it, in whole pixels of the small picture so that its grid stays where it was:
    // every frame samples the picture where it is drawn, and on a GL desktop without a GPU that
    // costs the processor more than the rest of the window.
    Loader {
        active: root.visible
        sourceComponent: Canvas {
            id: canvas
            readonly property int fullHeight: Math.ceil(root.height / 4)
            readonly property int clearTop: Math.max(0, Math.floor(0.1 * fullHeight) - 2)
            y: 4 * clearTop
            width: Math.min(Math.ceil(root.width / 4), Math.ceil(0.9 * fullHeight) + 2)
            height: fullHeight - clearTop
            scale: 4
            transformOrigin: Item.TopLeft
            smooth: true
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                const radius = 0.9 * canvas.fullHeight;
                const gradient = ctx.createRadialGradient(0, height, 0, 0, height, radius);
                for (let i = 0; i < 3; ++i)
                    gradient.addColorStop(i / 3, Qt.alpha(root.tint, root.strengths[i]));
                gradient.addColorStop(1, Qt.alpha(root.tint, 0));
                ctx.fillStyle = gradient;
                ctx.fillRect(0, 0, width, height);
            }
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onFullHeightChanged: requestPaint()
            Connections {
                target: root
                function onTintChanged() { canvas.requestPaint(); }
                function onDarkChanged() { canvas.requestPaint(); }
            }
        }
    }
}
