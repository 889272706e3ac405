import QtQuick
import QtQuick.Controls
import Velto.Controls

// The popover's resize grip: dragging right or down enlarges it, left or up shrinks it.
Item {
    id: root

    // The PopoverSize the grip writes through.
    required property QtObject popoverSize

    implicitWidth: 24
    implicitHeight: 24
    ToolTip.visible: hover.hovered && !drag.active
    ToolTip.text: qsTr("Resize")
    ToolTip.delay: 600

    VeltoPhIcon {
        anchors.centerIn: parent
        icon: "arrows-out"
        weight: VeltoIconWeight.Bold
        size: 12
        foreground: Theme.secondary
    }

    HoverHandler { id: hover }

    DragHandler {
        id: drag
        target: null
        dragThreshold: 0
        onActiveChanged: if (!active) root.popoverSize.endDrag()
        onTranslationChanged: {
            if (active)
                root.popoverSize.dragTo(translation.x, translation.y);
        }
    }
}
