import QtQuick
import Velto.Clients

// Presents the task sheet for a host's list: set `taskId` to open it; it goes back to empty when
// the sheet is dismissed. Without an environment nothing opens.
Item {
    id: root

    property EditorEnvironment environment: null
    /// The task being edited (upper-case id text); empty while no sheet is open.
    property string taskId
    /// The sheet closed because its task went away; the host shows the message.
    signal closedWithMessage(string message)

    onTaskIdChanged: {
        if (root.environment)
            sheet.taskId = taskId;
        else
            taskId = "";
    }

    EditTaskSheet {
        id: sheet
        objectName: "editTaskSheet"
        environment: root.environment
        onTaskIdChanged: root.taskId = taskId
        onClosedWithMessage: message => root.closedWithMessage(message)
    }
}
