import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Sheets

// The new-time-entry sheet, 420 × 560, in the kit's sheet frame: a task, a start and an end (a
// day and a time each), a note and the billable flag; Cancel then Add Entry at the bottom right.
// Escape cancels; Ctrl+Return adds the entry while "Add Entry" is enabled.
SheetFrame {
    id: root

    required property NewTimeEntrySheetModel model

    objectName: "newTimeEntrySheet"
    title: "New Time Entry"
    actionText: "Add Entry"
    actionObjectName: "addEntryButton"
    actionEnabled: root.model.canSave
    width: 420
    height: 560
    implicitWidth: 420
    implicitHeight: 560
    onCancelled: root.model.cancel()
    onAccepted: root.model.addEntry()

    component SectionLabel: VeltoLabel {
        weight: VeltoIconWeight.Regular
        size: 16
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
        font.weight: Font.Medium
    }
    component FieldCaption: PlainText {
        font.pixelSize: Theme.captionSize
        color: Theme.tertiary
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        SectionLabel { title: "Task"; icon: "tag" }
        ComboBox {
            id: taskPicker
            objectName: "taskPicker"
            Layout.fillWidth: true
            readonly property var rows: [{ id: "", name: "Select a task…", colorHex: "" }]
                                        .concat(root.model.tasks)
            model: rows
            textRole: "name"
            valueRole: "id"
            currentIndex: Math.max(0, indexOfValue(root.model.selectedTaskId))
            onActivated: root.model.selectedTaskId = currentValue
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: taskPicker.width - 8
                highlighted: taskPicker.highlightedIndex === index
                contentItem: RowLayout {
                    spacing: 6
                    Rectangle {
                        visible: modelData.colorHex.length > 0
                        Layout.preferredWidth: 8
                        Layout.preferredHeight: 8
                        radius: Theme.smallRadius
                        color: HexColor.fromHex(modelData.colorHex)
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: modelData.name
                        elide: Text.ElideRight
                    }
                }
            }
            Component.onCompleted: root.model.chooseDefaultTask()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { title: "Time Range"; icon: "clock" }
        GridLayout {
            Layout.fillWidth: true
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            FieldCaption { text: "Start"; Layout.minimumWidth: 36 }
            DateField {
                objectName: "startDateField"
                Layout.fillWidth: true
                value: root.model.startedAt
                onPicked: at => root.model.startedAt = at
            }
            TimeField {
                objectName: "startField"
                value: root.model.startedAt
                onPicked: at => root.model.startedAt = at
            }
            FieldCaption { text: "End" }
            DateField {
                objectName: "endDateField"
                Layout.fillWidth: true
                value: root.model.endedAt
                onPicked: at => root.model.endedAt = at
            }
            TimeField {
                objectName: "endField"
                value: root.model.endedAt
                onPicked: at => root.model.endedAt = at
            }
        }
        PlainText {
            objectName: "invalidRangeText"
            visible: !root.model.isRangeValid
            text: "End time must be after start time."
            font.pixelSize: Theme.captionSize
            color: Theme.error
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        SectionLabel { title: "Note"; icon: "file-text" }
        TextArea {
            objectName: "noteField"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(2, Math.min(4, lineCount)) * 18 + 12
            placeholderText: "Optional note…"
            text: root.model.note
            wrapMode: TextEdit.Wrap
            onTextChanged: if (text !== root.model.note) root.model.note = text
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { title: "Billing"; icon: "currency-dollar" }
        CheckBox {
            objectName: "billableToggle"
            text: "Billable"
            checked: root.model.isBillable
            onToggled: root.model.isBillable = checked
        }
    }
}
