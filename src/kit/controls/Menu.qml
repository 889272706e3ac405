import QtQuick
import QtQuick.Templates as T

// A menu as a rounded card of rows, at least as wide as its widest row.
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 4
    padding: 4
    overlap: 1
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    delegate: MenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        // From the menu's own rows, which exist before the list lays them out: rows added as the
        // menu opens count for its first layout.
        implicitWidth: {
            let widest = 0;
            for (let i = 0; i < control.count; ++i) {
                const item = control.itemAt(i);
                if (item)
                    widest = Math.max(widest, item.implicitWidth);
            }
            return widest;
        }
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                                   : false
        clip: true
        currentIndex: control.currentIndex
        T.ScrollBar.vertical: ScrollBar {}
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 28
        radius: Theme.rowRadius
        color: Theme.popupBackground
        border.width: 1
        border.color: Theme.border
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.2) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
