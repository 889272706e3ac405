import QtQuick
import Velto.Charts
import Velto.Controls

// A small capsule of text on a card: plain (secondary on the window tone) or warning (orange).
Rectangle {
    id: chip

    required property string text
    property bool warns: false
    property real fontSize: Theme.footnoteSize

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: warns ? Qt.alpha(Theme.orange, 0.1) : Qt.alpha(Theme.window, 0.62)
    border.width: warns ? 0 : 1
    border.color: ChartStyle.separator(0.12)

    PlainText {
        id: label
        anchors.centerIn: parent
        text: chip.text
        maximumLineCount: 1
        font.pixelSize: chip.fontSize
        font.weight: Font.Medium
        color: chip.warns ? Theme.orange : Theme.secondary
    }
}
