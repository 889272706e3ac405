import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Clients

// The modal sheet that edits one task. A host opens it by setting `taskId` and it clears the id
// again when it closes. Escape or Cancel closes without writing; Return saves while Save is enabled.
Popup {
    id: root

    required property EditorEnvironment environment
    /// The task shown (upper-case id text); empty while closed.
    property string taskId
    property EditTaskModel model: null
    /// The task was deleted elsewhere: the sheet closed, and the host shows why.
    signal closedWithMessage(string message)

    width: 380
    padding: 20
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: Qt.alpha(Theme.shadow, 0.25)
    }

    onTaskIdChanged: {
        if (taskId.length === 0) {
            close();
            return;
        }
        model = environment.makeTaskEditor(taskId);
        if (model)
            open();
        else
            taskId = "";
    }
    onOpened: {
        if (form.item)
            form.item.focusName();
    }
    onClosed: {
        taskId = "";
        model = null;
    }

    Connections {
        target: root.model
        function onDismissRequested() { root.close(); }
        function onCloseRequested(message) {
            root.close();
            root.closedWithMessage(message);
        }
    }

    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.window
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.15)
    }

    contentItem: Loader {
        id: form
        active: root.model !== null
        focus: true
        sourceComponent: EditTaskForm {
            model: root.model
            onCancelled: root.close()
        }
    }
}
