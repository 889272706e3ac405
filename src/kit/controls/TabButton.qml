import QtQuick
import Velto.Controls
import QtQuick.Templates as T

// One tab: secondary text, and the accent with an underline when chosen.
T.TabButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    hoverEnabled: true
    opacity: enabled ? 1 : Theme.disabledOpacity
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    font.weight: checked ? Font.DemiBold : Font.Normal

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: control.checked ? Theme.accent : (control.hovered ? Theme.primary : Theme.secondary)
    }

    background: Rectangle {
        implicitHeight: Theme.controlHeight
        color: control.down ? Theme.softFillPressed : "transparent"
        radius: Theme.radius
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 2
            visible: control.checked
            color: Theme.accent
        }
        FocusRing {
            visible: control.visualFocus
            controlRadius: Theme.radius
        }
    }
}
