import QtQuick
import Velto.Controls
import QtQuick.Templates as T

// Work under way, drawn as the kit's spinner at the size it is given.
T.BusyIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0

    contentItem: Item {
        implicitWidth: 20
        implicitHeight: 20
        Spinner {
            anchors.centerIn: parent
            size: Math.max(8, Math.min(parent.width, parent.height))
            visible: control.running
        }
    }
}
