import QtQuick
import Velto.Clients

// Presents the task sheet for a host's list: set `taskId` to open it; it goes back to empty when
// the sheet is dismissed. Without an environment nothing opens. The sheet is made from its own file
// on the first edit, so a list whose tasks are never edited does not compile it.
Item {
    id: root

    property EditorEnvironment environment: null
    /// The task being edited (upper-case id text); empty while no sheet is open.
    property string taskId
    /// The sheet closed because its task went away; the host shows the message.
    signal closedWithMessage(string message)

    property QtObject sheet: null

    onTaskIdChanged: {
        if (!root.environment) {
            taskId = "";
            return;
        }
        if (!root.sheet && taskId.length > 0)
            root.makeSheet();
        if (root.sheet)
            root.sheet.taskId = taskId;
    }

    function makeSheet() {
        const component = Qt.createComponent("EditTaskSheet.qml");
        const made = component.createObject(root, { "objectName": "editTaskSheet", "environment": root.environment });
        made.environment = Qt.binding(() => root.environment);
        made.taskIdChanged.connect(() => root.taskId = made.taskId);
        made.closedWithMessage.connect(message => root.closedWithMessage(message));
        root.sheet = made;
    }
}
