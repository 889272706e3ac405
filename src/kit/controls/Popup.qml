import QtQuick
import Velto.Controls
import QtQuick.Templates as T

// A floating card in the popup colour with a thin outline, over a soft dimming when modal.
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6

    background: Rectangle {
        color: Theme.popupBackground
        radius: Theme.cardRadius
        border.width: 1
        border.color: Theme.border
    }

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
