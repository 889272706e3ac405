import QtQuick
import Velto.SignIn
import QtQuick.Controls
import Velto.Controls

// A text button without bezel.
AbstractButton {
    id: root

    property color textColor: Theme.primary
    property real fontSize: Theme.calloutSize

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 4
    opacity: enabled ? (down ? 0.6 : 1) : 0.35

    contentItem: PlainText {
        id: label
        text: root.text
        textFormat: Text.PlainText
        color: root.textColor
        font.pixelSize: root.fontSize
        font.weight: Font.Medium
        verticalAlignment: Text.AlignVCenter
    }
}
