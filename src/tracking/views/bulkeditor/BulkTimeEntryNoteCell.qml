import QtQuick
import Velto.BulkEditor

// A row's note, stored as typed.
BulkGridTextField {
    objectName: "noteCell"
    placeholderText: "Add notes…"
    cell: BulkTimeEntryEditorViewModel.Note
}
