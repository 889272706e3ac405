import QtQuick
import Velto.Controls
import QtQuick.Templates as T

// A thin rounded track filled with the accent; without a known end a short segment sweeps.
T.ProgressBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: 160
        implicitHeight: 6
        clip: true
        Rectangle {
            id: bar
            width: control.indeterminate ? parent.width * 0.3 : control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Theme.accent
            NumberAnimation on x {
                running: control.indeterminate && control.visible
                from: -bar.width
                to: control.availableWidth
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 6
        radius: height / 2
        color: Theme.softFillPressed
    }
}
