import QtCore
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
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        selectedFile: currentFolder + "/" + host.panel.suggestedName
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
        function onDestinationRequested() { saveDialog.open(); }
        function onSaveFailed() { failedAlert.open(); }
    }
}
