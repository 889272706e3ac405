import QtQuick
import QtQuick.Dialogs

// The open panel behind a QmlFilePicker: opens on each request and answers once.
FileDialog {
    id: dialog

    property QtObject picker: null

    title: picker ? picker.title : ""
    acceptLabel: picker ? picker.prompt : ""
    nameFilters: picker ? picker.nameFilters : []
    fileMode: FileDialog.OpenFile
    onAccepted: if (picker) picker.choose(selectedFile)
    onRejected: if (picker) picker.cancel()

    Connections {
        target: dialog.picker
        function onOpenRequested() { dialog.open(); }
    }
}
