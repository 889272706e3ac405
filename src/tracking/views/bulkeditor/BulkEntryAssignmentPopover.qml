import QtQuick
import Velto.BulkEditor
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sheets
import Velto.Controls

// Assigns a row's task from client to project to task. Each choice is written at once; there is
// nothing to confirm. Opens below its parent (the row's assignment button).
Popup {
    id: popup

    required property BulkTimeEntryEditorViewModel editor
    required property string rowId
    readonly property BulkAssignmentPopoverModel model:
        editor.popover !== null && editor.popover.rowId === rowId ? editor.popover : null

    objectName: "assignmentPopover"
    width: 320
    padding: 16
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onModelChanged: model !== null ? open() : close()
    onClosed: if (model !== null) editor.closePopover()

    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.window
        border.color: Qt.alpha(Theme.primary, 0.15)
    }

    component Section: ColumnLayout {
        id: section
        required property string title
        required property string icon
        required property string pickerName
        required property var options
        required property int selectedIndex
        required property string selectedText
        signal chosen(int index)
        property alias picker: picker
        Layout.fillWidth: true
        spacing: 8
        VeltoLabel {
            title: section.title
            icon: section.icon
            weight: VeltoIconWeight.Regular
            size: 16
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
            font.weight: Font.Medium
        }
        SheetComboBox {
            id: picker
            objectName: section.pickerName
            Layout.fillWidth: true
            Accessible.name: section.title
            model: section.options
            textRole: "name"
            valueRole: "id"
            currentIndex: section.selectedIndex
            displayText: section.selectedText
            onActivated: index => {
                section.chosen(index);
                currentIndex = Qt.binding(() => section.selectedIndex);
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 16
        PlainText {
            text: "Client / Project / Task"
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.weight: Font.Bold
            color: Theme.primary
        }
        Section {
            id: clientSection
            title: "Client"
            icon: "buildings"
            pickerName: "clientPicker"
            options: popup.model ? popup.model.clientOptions : []
            selectedIndex: popup.model ? popup.model.clientIndex : 0
            selectedText: popup.model ? popup.model.clientText : ""
            onChosen: index => popup.model.chooseClient(index)
            picker.focus: true
        }
        Section {
            title: "Project"
            icon: "folder"
            pickerName: "projectPicker"
            enabled: popup.model !== null && popup.model.projectEnabled
            options: popup.model ? popup.model.projectOptions : []
            selectedIndex: popup.model ? popup.model.projectIndex : 0
            selectedText: popup.model ? popup.model.projectText : ""
            onChosen: index => popup.model.chooseProject(index)
        }
        Section {
            title: "Task"
            icon: "tag"
            pickerName: "taskPicker"
            enabled: popup.model !== null && popup.model.taskEnabled
            options: popup.model ? popup.model.taskOptions : []
            selectedIndex: popup.model ? popup.model.taskIndex : 0
            selectedText: popup.model ? popup.model.taskText : ""
            onChosen: index => popup.model.chooseTask(index)
        }
    }
}
