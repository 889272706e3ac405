import QtQuick
import Velto.BulkEditor
import QtQuick.Controls
import Velto.Controls

// A borderless text cell of the grid. Typing is held by the editor (so Save and Done can commit
// it) and reaches the row on Return or on leaving the cell; while the cell has focus, a change of
// the row from elsewhere does not replace what is being typed.
TextField {
    id: field

    required property BulkTimeEntryEditorViewModel editor
    required property string rowId
    required property int cell
    /// The row's value as the model shows it.
    required property string shownText

    text: shownText
    font.pixelSize: Theme.calloutSize
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    color: Theme.primary
    placeholderTextColor: Theme.secondary
    selectByMouse: true
    background: Rectangle {
        radius: Theme.radius
        color: field.activeFocus ? Theme.controlBackground : "transparent"
        border.width: field.activeFocus ? 1 : 0
        border.color: Qt.alpha(Theme.primary, 0.25)
    }

    // A cell nobody is typing in shows the start of its text; typing goes on at its end.
    Component.onCompleted: cursorPosition = 0
    onActiveFocusChanged: cursorPosition = activeFocus ? length : 0
    onShownTextChanged: if (!activeFocus) {
        text = shownText;
        cursorPosition = 0;
    }
    onTextEdited: editor.holdTyping(rowId, cell, text)
    onEditingFinished: text = editor.commitCell(rowId, cell, text)

    Connections {
        target: field.editor
        function onCellCommitted(rowId, which, shown) {
            if (rowId === field.rowId && which === field.cell)
                field.text = shown;
        }
    }
}
