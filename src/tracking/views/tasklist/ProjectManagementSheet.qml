import QtQuick
import Velto.Clients

// The project list of the task list's sheet, made from its own file when the sheet first opens: a
// list whose projects are never managed does not compile it.
ProjectManagementView {
    id: sheet

    required property EditorEnvironment environment

    model: sheet.environment.makeProjectList(sheet)
    // Made once, for the life of the sheet: an environment that goes first leaves the list be.
    Component.onCompleted: sheet.model = sheet.model
}
