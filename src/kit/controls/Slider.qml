import QtQuick
import QtQuick.Templates as T

// A thin track filled with the accent up to a round handle.
T.Slider {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding, 120)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
    padding: 2
    hoverEnabled: true
    opacity: enabled ? 1 : Theme.disabledOpacity

    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: width / 2
        color: Theme.raisedFill
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.focusRing : Theme.border
    }

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 120
        implicitHeight: 4
        width: control.availableWidth
        height: 4
        radius: Theme.tinyRadius
        color: Qt.alpha(Theme.primary, Theme.dark ? 0.22 : 0.14)

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: Theme.tinyRadius
            color: Theme.accent
        }
    }
}
