import QtQuick
import Velto.Controls
import QtQuick.Templates as T

// Panes divided by a hairline that widens under the pointer for dragging.
T.SplitView {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    handle: Rectangle {
        implicitWidth: control.orientation === Qt.Horizontal ? 1 : control.width
        implicitHeight: control.orientation === Qt.Horizontal ? control.height : 1
        color: T.SplitHandle.pressed || T.SplitHandle.hovered ? Theme.border : Theme.separator

        // A wider grip than the line itself, so the divider is easy to catch.
        containmentMask: Item {
            x: control.orientation === Qt.Horizontal ? -3 : 0
            y: control.orientation === Qt.Horizontal ? 0 : -3
            width: control.orientation === Qt.Horizontal ? 7 : control.width
            height: control.orientation === Qt.Horizontal ? control.height : 7
        }
    }
}
