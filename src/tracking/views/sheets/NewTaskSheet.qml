import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sheets
import Velto.Controls

// The new-task sheet's content, 460 points wide: client and project dropdowns, the task (a name,
// or an issue of a mapped Linear or Asana project), description, stage, colour, the write error
// and the buttons. Escape cancels; Ctrl+Return creates while Create is enabled.
Rectangle {
    id: root

    required property NewTaskSheetModel model
    readonly property color accent: HexColor.fromHex(AppAccentSetting.appAccentColorHex)
    readonly property color separator: Qt.alpha(Theme.primary, 0.18)
    readonly property color tertiary: Qt.alpha(Theme.primary, 0.3)

    objectName: "newTaskSheet"
    width: 460
    implicitWidth: 460
    implicitHeight: form.implicitHeight + 40
    color: Theme.window
    radius: Theme.sheetRadius

    function applyFocus() {
        if (root.model.focus.field === root.model.taskNameField)
            taskNameField.forceActiveFocus();
        clientDropdown.applyFocus();
        if (projectDropdownLoader.item)
            projectDropdownLoader.item.applyFocus();
        if (pickerLoader.item)
            pickerLoader.item.applyFocus();
    }
    Component.onCompleted: root.model.appear()
    Connections {
        target: root.model.focus
        function onFieldChanged() {
            if (root.model.focus.field === root.model.taskNameField)
                taskNameField.forceActiveFocus();
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: root.model.requestCreate()
    }
    // Escape reaches here only when no dropdown used it.
    Keys.onEscapePressed: root.model.cancel()

    ColumnLayout {
        id: form
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        PlainText {
            text: "New Task"
            font.pixelSize: Theme.bodySize
            font.weight: Font.Bold
            color: Theme.primary
        }

        // Client
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            z: 2
            RowLayout {
                spacing: 4
                PlainText { text: "Client"; font.pixelSize: Theme.captionSize; color: Theme.secondary }
                PlainText { text: "*"; font.pixelSize: Theme.captionSize; color: Theme.red }
            }
            SearchableDropdown {
                id: clientDropdown
                objectName: "clientDropdown"
                visible: root.model.hasClients
                Layout.fillWidth: true
                model: root.model.clientDropdown
            }
            PlainText {
                objectName: "noClientsText"
                visible: !root.model.hasClients
                text: "No clients yet — create a client first."
                font.pixelSize: Theme.captionSize
                color: Theme.secondary
            }
        }

        // Project
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            z: 1
            PlainText { text: "Project"; font.pixelSize: Theme.captionSize; color: Theme.secondary }
            Loader {
                id: projectDropdownLoader
                objectName: "projectDropdownLoader"
                Layout.fillWidth: true
                visible: root.model.hasProjects
                // A new generation builds the dropdown afresh.
                property int generation: root.model.projectPickerGeneration
                onGenerationChanged: { active = false; active = true; }
                sourceComponent: SearchableDropdown {
                    objectName: "projectDropdown"
                    model: root.model.projectDropdown
                }
            }
            PlainText {
                objectName: "noProjectsText"
                visible: !root.model.hasProjects
                text: root.model.projectEmptyText
                font.pixelSize: Theme.captionSize
                color: Theme.secondary
            }
        }

        // Task
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                spacing: 4
                PlainText { text: "Task"; font.pixelSize: Theme.captionSize; color: Theme.secondary }
                PlainText { text: "*"; font.pixelSize: Theme.captionSize; color: Theme.red }
            }
            Row {
                objectName: "entryModePicker"
                visible: root.model.showsEntryModePicker
                spacing: 0
                Repeater {
                    model: root.model.entryModes
                    delegate: Rectangle {
                        required property var modelData
                        readonly property bool chosen: root.model.taskEntryMode === modelData.value
                        objectName: "entryMode_" + modelData.label
                        width: modeLabel.implicitWidth + 20
                        height: 22
                        radius: Theme.radius
                        color: chosen ? Qt.alpha(root.accent, 0.18) : "transparent"
                        border.color: root.separator
                        border.width: Theme.hairlineWidth
                        PlainText {
                            id: modeLabel
                            anchors.centerIn: parent
                            text: modelData.label
                            font.pixelSize: Theme.calloutSize
                            font.weight: parent.chosen ? Font.DemiBold : Font.Normal
                            color: Theme.primary
                        }
                        TapHandler { onTapped: root.model.taskEntryMode = modelData.value }
                    }
                }
            }
            Rectangle {
                objectName: "externalPickerBox"
                visible: root.model.taskEntryMode !== 0
                Layout.fillWidth: true
                implicitHeight: visible ? pickerLoader.implicitHeight + 20 : 0
                radius: Theme.rowRadius
                color: Qt.alpha(root.accent, 0.06)
                Loader {
                    id: pickerLoader
                    anchors.fill: parent
                    anchors.margins: 10
                    active: root.model.taskEntryMode !== 0
                    sourceComponent: ExternalTaskPickerArea { model: root.model }
                }
            }
            SheetTextField {
                id: taskNameField
                objectName: "taskNameField"
                visible: root.model.taskEntryMode === 0
                Layout.fillWidth: true
                placeholderText: "Task name"
                text: root.model.taskName
                font.pixelSize: Theme.bodySize
                onTextEdited: root.model.taskName = text
                onActiveFocusChanged: if (activeFocus) root.model.focus.field = root.model.taskNameField
            }
        }

        // Description
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            PlainText { text: "Description"; font.pixelSize: Theme.captionSize; color: Theme.secondary }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(64, Math.min(noteArea.contentHeight, 6 * 16) + 14)
                radius: Theme.radius
                color: Theme.controlBackground
                border.color: root.separator
                border.width: Theme.hairlineWidth
                TextArea {
                    id: noteArea
                    objectName: "descriptionField"
                    anchors.fill: parent
                    padding: 7
                    placeholderText: "Description"
                    placeholderTextColor: Theme.secondary
                    color: Theme.primary
                    text: root.model.taskNote
                    font.pixelSize: Theme.calloutSize
                    wrapMode: TextEdit.Wrap
                    background: null
                    onTextChanged: if (text !== root.model.taskNote) root.model.taskNote = text
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                }
            }
        }

        // Stage
        Rectangle {
            objectName: "stageBlock"
            visible: root.model.stageOptions.length > 0
            Layout.fillWidth: true
            implicitHeight: stageColumn.implicitHeight + 20
            radius: Theme.rowRadius
            color: Qt.alpha(root.accent, 0.08)
            ColumnLayout {
                id: stageColumn
                anchors.fill: parent
                anchors.margins: 10
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    VeltoLabel {
                        title: "Map to project stage"
                        icon: "stack"
                        weight: VeltoIconWeight.Regular
                        size: 16
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }
                    Item { Layout.fillWidth: true }
                    PlainText { text: "Optional"; font.pixelSize: Theme.footnoteSize; color: root.tertiary }
                }
                SheetComboBox {
                    objectName: "stagePicker"
                    Layout.fillWidth: true
                    model: ["Unmapped"].concat(root.model.stageOptions)
                    currentIndex: root.model.selectedStageIndex
                    onActivated: (index) => root.model.selectedStageIndex = index
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Stages come from this project's estimate and power dashboard progress by phase."
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.footnoteSize
                    color: Theme.secondary
                }
            }
        }

        HexColorPickerField {
            objectName: "colorField"
            Layout.fillWidth: true
            title: "Color"
            presetColors: root.model.presetColors
            columns: 8
            swatchSize: 22
            selectedHex: root.model.selectedColorHex
            onSelectedHexChanged: root.model.selectedColorHex = selectedHex
        }

        Rectangle {
            objectName: "syncErrorRow"
            visible: root.model.syncErrorMessage.length > 0
            Layout.fillWidth: true
            implicitHeight: errorRow.implicitHeight + 20
            radius: Theme.rowRadius
            color: Qt.alpha(Theme.orange, 0.08)
            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: 6
                VeltoPhIcon {
                    icon: "warning"
                    weight: VeltoIconWeight.Fill
                    size: 16
                    foreground: Theme.orange
                }
                PlainText {
                    objectName: "syncErrorText"
                    Layout.fillWidth: true
                    text: root.model.syncErrorMessage
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: root.separator
        }

        // The kit's sheet footer: Cancel then the main action, at the bottom right.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            BusyIndicator {
                objectName: "savingSpinner"
                visible: root.model.isSaving
                running: visible
                Layout.preferredHeight: 20
                Layout.preferredWidth: 20
                scale: 0.7
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: root.model.cancel()
            }
            Button {
                objectName: "createButton"
                highlighted: true
                text: "Create   Ctrl+Return"
                enabled: root.model.canCreate
                onClicked: root.model.requestCreate()
            }
        }
    }
}
