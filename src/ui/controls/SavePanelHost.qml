import QtQuick
import QtQuick.Dialogs
import QtQuick.Window

// The save panel and the "Save Failed" alert behind a QmlSavePanel: the panel opens on each
// request and answers once; the alert shows each failed write with its reason.
Item {
    id: host

    required property QtObject panel

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        parentWindow: host.Window.window
        title: host.panel.title
        currentFolder: host.panel.suggestedFolder
        nameFilters: host.panel.nameFilters
        fileMode: FileDialog.SaveFile
        onAccepted: host.panel.choose(selectedFile)
        onRejected: host.panel.cancel()
    }

    MessageDialog {
        id: failedAlert
        objectName: "saveFailedAlert"
        parentWindow: host.Window.window
        text: qsTr("Save Failed")
        informativeText: host.panel.failureText
        buttons: MessageDialog.Ok
    }

    Connections {
        target: host.panel
        function onDestinationRequested() {
            saveDialog.selectedFile = host.panel.suggestedFile;
            saveDialog.open();
        }
        function onSaveFailed() { failedAlert.open(); }
    }
}
