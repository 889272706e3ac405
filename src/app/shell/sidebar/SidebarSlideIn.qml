import QtQuick

// A row of the sidebar that comes in from the leading edge with a fade while `shown`, and leaves
// the same way. Only `shown` moves it: made already shown it simply is there, and a width that
// settles after the window opens moves nothing (a moving row, hidden or not, draws frames for as
// long as it moves).
Item {
    id: slot

    property bool shown: false
    /// The row's own height; the slot adds `gap` above it.
    property real contentHeight: 0
    property real gap: 8
    property int duration: 180
    default property alias content: mover.data

    // 0 hidden, 1 shown; the move and the height follow it eased in and out, the fade plainly.
    property real progress: shown ? 1 : 0
    readonly property real eased: progress < 0.5 ? 2 * progress * progress
                                                 : 1 - 2 * (1 - progress) * (1 - progress)
    Behavior on progress {
        NumberAnimation { duration: slot.duration }
    }

    implicitHeight: (contentHeight + gap) * eased
    visible: implicitHeight > 0
    clip: true

    Item {
        id: mover
        objectName: "slideInMover"
        x: -width + (width + 8) * slot.eased
        y: slot.gap
        width: slot.width - 16
        height: slot.contentHeight
        opacity: slot.progress
    }
}
