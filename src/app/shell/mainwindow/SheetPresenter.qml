import QtQuick
import Velto.Controls
import Velto.MainWindow
import QtQuick.Controls

// A modal sheet over the window, open while `presented`; `dismissed` says it went away by
// itself (Escape, or a click outside where allowed), so the owner can clear its state.
Popup {
    id: sheet

    property bool presented: false
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onPresentedChanged: presented ? open() : close()
    Component.onCompleted: if (presented) open()
    onClosed: if (presented) dismissed()

    background: Rectangle {
        radius: Theme.sheetRadius
        color: "transparent"
    }
    Overlay.modal: Rectangle {
        color: Theme.scrim
    }
}
