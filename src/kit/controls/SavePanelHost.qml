import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Window

// The save panel and the "Save Failed" alert behind a QmlSavePanel: the panel opens on each
// request and answers once; the alert shows each failed write with its reason.
Item {
    id: host

    required property QtObject panel

    SaveFileDialog {
        id: saveDialog
        objectName: "saveDialog"
        parent: Overlay.overlay
        title: host.panel.title
        message: host.panel.message
        acceptLabel: host.panel.prompt
        nameFilters: host.panel.nameFilters
        onFileChosen: file => host.panel.choose(file)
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
            saveDialog.openIn(host.panel.suggestedFolder, host.panel.suggestedName);
        }
        function onSaveFailed() { failedAlert.open(); }
    }
}
