import QtQuick
import Velto.Controls

// A time of day typed into a kit field ("9:15", "0915", "5pm"). `value` is the date and time it
// edits; Return or leaving the field emits `picked` with the new time on the same day. Text that
// does not read as a time is marked with the error outline and `errorText`, and is put back to
// the last good value when the field loses the focus, so what shows is always what is held.
TextField {
    id: field

    required property date value
    readonly property bool readable: !isNaN(DateTimeFieldText.withTimeText(value, text).getTime())
    readonly property string errorText: invalid ? qsTr("Enter a time such as 9:30 or 5pm.") : ""

    signal picked(date value)

    function commit() {
        const next = DateTimeFieldText.withTimeText(field.value, field.text);
        if (isNaN(next.getTime()))
            return false;
        if (next.getTime() !== field.value.getTime())
            field.picked(next);
        field.text = Qt.binding(() => DateTimeFieldText.timeText(field.value));
        return true;
    }

    implicitWidth: 76
    horizontalAlignment: TextInput.AlignHCenter
    inputMethodHints: Qt.ImhTime
    invalid: !readable
    text: DateTimeFieldText.timeText(value)
    onAccepted: commit()
    onActiveFocusChanged: {
        if (!activeFocus && !commit())
            text = Qt.binding(() => DateTimeFieldText.timeText(field.value));
    }
}
