import QtQuick
import QtQuick.Dialogs

// The save panel and the "Save Failed" alert behind a QmlSavePanel: the panel opens on each
// request and answers once; the alert shows each failed write with its reason.
Item {
    id: host

    required property QtObject panel

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        title: host.panel.title
        // From the panel rather than QtCore's StandardPaths: Debian ships that QML module apart.
        currentFolder: host.panel.folder
        nameFilters: host.panel.nameFilters
        fileMode: FileDialog.SaveFile
        onAccepted: host.panel.choose(selectedFile)
        onRejected: host.panel.cancel()
    }

    MessageDialog {
        id: failedAlert
        objectName: "saveFailedAlert"
        text: qsTr("Save Failed")
        informativeText: host.panel.failureText
        buttons: MessageDialog.Ok
    }

    Connections {
        target: host.panel
        // The proposed name is set as the panel opens: bound, it would name the bare folder before
        // any request and the dialog would warn that no such file exists.
        function onDestinationRequested() {
            saveDialog.selectedFile = host.panel.folder + "/" + host.panel.suggestedName;
            saveDialog.open();
        }
        function onSaveFailed() { failedAlert.open(); }
    }
}
