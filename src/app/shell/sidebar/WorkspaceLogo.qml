import QtQuick
import Velto.Controls

// The workspace's logo filling its rounded frame, or its initial on a faint accent tile while
// there is none, while it loads and when it cannot be loaded.
Item {
    id: logo

    required property url source
    required property string initial

    Rectangle {
        anchors.fill: parent
        visible: image.status !== Image.Ready
        radius: Theme.rowRadius
        color: Qt.alpha(logo.palette.highlight, 0.14)
        border.width: 1
        border.color: Qt.alpha(logo.palette.highlight, 0.22)

        PlainText {
            objectName: "workspaceInitial"
            anchors.fill: parent
            anchors.margins: 2
            text: logo.initial
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.bodySize
            font.bold: true
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
            color: logo.palette.windowText
        }
    }

    RoundedImage {
        id: image
        anchors.fill: parent
        source: logo.source
        radius: Theme.rowRadius
    }
}
