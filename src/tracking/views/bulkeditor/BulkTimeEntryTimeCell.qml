import QtQuick
import Velto.BulkEditor

// A start or end time as "HH:mm". A cell left as it was shown writes nothing, so seconds and
// another day's date survive a pass through it.
BulkGridTextField {
    id: timeCell

    objectName: "bulkTimeEntry.timeCell"
    placeholderText: "HH:mm"
    horizontalAlignment: Text.AlignHCenter

    onActiveFocusChanged: {
        if (activeFocus) {
            text = editor.cellText(rowId, cell);
            // After the click that gave focus has placed the cursor.
            Qt.callLater(timeCell.selectAll);
        }
    }
}
