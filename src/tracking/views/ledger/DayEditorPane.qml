import QtQuick
import Velto.BulkEditor
import Velto.Ledger

// The day editor in a file of its own, so the bulk editor is compiled only when a day is first edited.
BulkTimeEntryEditorView {
    id: pane

    required property TrackingLedgerViewModel ledger

    objectName: "dayEditor"
    editor: pane.ledger.dayEditor.editor
    onTaskEditRequested: taskId => pane.ledger.editingTaskId = taskId
}
