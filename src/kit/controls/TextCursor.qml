import QtQuick

// The text cursor of the kit's fields, in the text's colour: it blinks at the desktop's rate while
// its field has the focus and, ten seconds after the last key or move, stays lit (as GTK's cursors
// do), so a window left alone draws nothing.
Rectangle {
    id: cursor

    // The field that made it (a TextInput or TextEdit).
    readonly property Item field: parent
    property bool lit: true
    property bool resting: false

    width: 1
    color: field ? field.color : "transparent"
    visible: field !== null && field.activeFocus && !field.readOnly && field.selectionStart === field.selectionEnd
    opacity: lit ? 1 : 0

    function wake() {
        resting = false;
        lit = true;
        rest.restart();
        if (blink.running)
            blink.restart();
    }

    Timer {
        id: blink
        interval: Qt.styleHints.cursorFlashTime / 2
        repeat: true
        running: cursor.visible && !cursor.resting && interval > 0
        onTriggered: cursor.lit = !cursor.lit
        onRunningChanged: cursor.lit = true
    }
    Timer {
        id: rest
        interval: 10000
        running: cursor.visible && !cursor.resting
        onTriggered: cursor.resting = true
    }
    Connections {
        target: cursor.field
        function onCursorPositionChanged() { cursor.wake() }
        function onTextChanged() { cursor.wake() }
        function onActiveFocusChanged() { cursor.wake() }
    }
}
