import QtQuick
import Velto.Clients

// The content of the project list sheet, which ProjectManagementSheetHost makes from this file at
// each opening: a host whose projects are never managed does not compile the list.
ProjectManagementView {
    id: sheet

    required property EditorEnvironment environment

    model: sheet.environment.makeProjectList(sheet)
    // Made once, for the life of the sheet: an environment that goes first leaves the list be.
    Component.onCompleted: sheet.model = sheet.model
}
