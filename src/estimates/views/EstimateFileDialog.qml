import QtQuick
import QtQuick.Controls
import Velto.Controls

// The open panel behind a QmlFilePicker: opens on each request and answers once, with the file
// or, when closed without one, a cancel.
OpenFileDialog {
    id: dialog

    property QtObject picker: null
    property bool answered: false

    parent: Overlay.overlay
    title: picker ? picker.title : ""
    acceptLabel: picker ? picker.prompt : ""
    nameFilters: picker ? picker.nameFilters : []
    onFileChosen: file => {
        answered = true;
        if (picker)
            picker.choose(file);
    }
    onClosed: {
        if (!answered && picker)
            picker.cancel();
        answered = true;
    }

    Connections {
        target: dialog.picker
        function onOpenRequested() {
            dialog.answered = false;
            dialog.openIn(dialog.chooser.standardFolder());
        }
    }
}
