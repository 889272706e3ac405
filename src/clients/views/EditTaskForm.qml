import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The task sheet's form: name, client and project pickers, stage and hours for owners and
// admins, colour, flags, the sync message, and Cancel and Save.
FocusScope {
    id: root

    required property EditTaskModel model
    signal cancelled()

    implicitWidth: 340
    implicitHeight: column.implicitHeight

    /// The name takes the keyboard when the editor opens.
    function focusName() {
        nameField.forceActiveFocus();
    }

    Component.onCompleted: focusName()

    function trySave() {
        if (root.model.canSave)
            root.model.save();
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            root.cancelled();
            event.accepted = true;
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            root.trySave();
            event.accepted = true;
        }
    }

    component Caption: PlainText {
        textFormat: Text.PlainText
        font.pixelSize: Theme.footnoteSize
        color: Theme.secondary
    }

    EditorPaletteFrame {
        anchors.fill: parent
        windowPalette: root.palette
        contentItem: ColumnLayout {
            id: column
            spacing: 16

            PlainText {
                text: qsTr("Edit Task")
                font.pixelSize: Theme.bodySize
                font.weight: Font.Bold
                color: Theme.primary
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Caption { text: qsTr("Name") }
                TextField {
                    id: nameField
                    objectName: "nameField"
                    focus: true
                    text: root.model.name
                    placeholderText: qsTr("Task name")
                    font.pixelSize: Theme.bodySize
                    Layout.fillWidth: true
                    onTextEdited: root.model.name = text
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Caption { text: qsTr("Client") }
                Caption {
                    objectName: "noClients"
                    visible: root.model.availableClients.length === 0
                    text: qsTr("No clients available.")
                }
                ComboBox {
                    id: clientPicker
                    objectName: "clientPicker"
                    visible: root.model.availableClients.length > 0
                    model: [{ name: qsTr("All clients") }].concat(root.model.availableClients)
                    textRole: "name"
                    currentIndex: root.model.selectedClientRow
                    displayText: currentIndex < 0 ? "" : currentText
                    font.pixelSize: Theme.bodySize
                    Accessible.name: qsTr("Client")
                    Layout.fillWidth: true
                    onActivated: index => root.model.selectClientRow(index)
                    delegate: EditorPickerRow {
                        picker: clientPicker
                    }
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Caption { text: qsTr("Project") }
                Caption {
                    objectName: "noProjects"
                    visible: root.model.availableProjects.length === 0
                    text: qsTr("No projects available.")
                }
                ComboBox {
                    id: projectPicker
                    objectName: "projectPicker"
                    visible: root.model.availableProjects.length > 0
                    model: [{ name: qsTr("None"), colorHex: "" }].concat(root.model.availableProjects)
                    textRole: "name"
                    currentIndex: root.model.selectedProjectRow
                    displayText: currentIndex < 0 ? "" : currentText
                    font.pixelSize: Theme.bodySize
                    Accessible.name: qsTr("Project")
                    Layout.fillWidth: true
                    onActivated: index => root.model.selectProjectRow(index)
                    delegate: EditorPickerRow {
                        picker: projectPicker
                    }
                }
            }

            Rectangle {
                objectName: "stageBox"
                visible: root.model.showsStageBox
                radius: Theme.rowRadius
                color: Qt.alpha(accent, 0.08)
                implicitHeight: stageColumn.implicitHeight + 20
                Layout.fillWidth: true
                readonly property color accent: HexColor.fromHex(HexColor.normalizedAccentHex(AppAccentSetting.appAccentColorHex))

                ColumnLayout {
                    id: stageColumn
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 4
                    Caption { text: qsTr("Project Stage") }
                    ComboBox {
                        objectName: "stagePicker"
                        model: [qsTr("Unmapped")].concat(root.model.stageOptions)
                        currentIndex: root.model.selectedStageRow
                        displayText: currentIndex < 0 ? "" : currentText
                        font.pixelSize: Theme.bodySize
                        Accessible.name: qsTr("Project Stage")
                        Layout.fillWidth: true
                        onActivated: index => root.model.selectStageRow(index)
                    }
                    Caption { text: qsTr("Used by project dashboard stage progress.") }
                }
            }

            HexColorPickerField {
                objectName: "colorField"
                title: qsTr("Color")
                selectedHex: root.model.selectedColorHex
                presetColors: HexColor.defaultColorPresets
                columns: 8
                swatchSize: 22
                onSelectionChanged: {
                    root.model.chooseColor(selectedHex);
                    selectedHex = Qt.binding(() => root.model.selectedColorHex);
                }
            }

            CheckBox {
                objectName: "billableToggle"
                text: qsTr("Billable")
                checked: root.model.isBillable
                font.pixelSize: Theme.calloutSize
                onToggled: root.model.isBillable = checked
            }
            Caption {
                text: qsTr("Billable tasks inherit the project rate, then the client default rate, then the app default rate.")
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.model.isOwnerOrAdmin
                spacing: 4
                Layout.fillWidth: true
                Caption { text: qsTr("Estimated Hours") }
                TextField {
                    objectName: "hoursField"
                    text: root.model.estimatedHoursText
                    placeholderText: qsTr("e.g. 8.5")
                    font.pixelSize: Theme.bodySize
                    Layout.fillWidth: true
                    onTextEdited: root.model.estimatedHoursText = text
                }
                PlainText {
                    objectName: "hoursError"
                    visible: root.model.estimatedHoursError.length > 0
                    text: root.model.estimatedHoursError
                    font.pixelSize: Theme.footnoteSize
                    color: Theme.red
                }
            }

            CheckBox {
                objectName: "archivedToggle"
                text: qsTr("Archived")
                checked: root.model.isArchived
                font.pixelSize: Theme.calloutSize
                onToggled: root.model.isArchived = checked
            }

            Rectangle {
                objectName: "syncErrorBox"
                visible: root.model.syncErrorMessage.length > 0
                radius: Theme.rowRadius
                color: Qt.alpha(Theme.orange, 0.08)
                implicitHeight: errorRow.implicitHeight + 20
                Layout.fillWidth: true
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
                    Caption {
                        objectName: "syncErrorText"
                        text: root.model.syncErrorMessage
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }

            EditorDivider {}

            RowLayout {
                Layout.fillWidth: true
                NeutralBorderedButtonStyle {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: root.cancelled()
                }
                Item { Layout.fillWidth: true }
                BusyIndicator {
                    visible: root.model.isSaving
                    running: root.model.isSaving
                    implicitWidth: 20
                    implicitHeight: 20
                }
                AccentReadableProminentButtonStyle {
                    objectName: "saveButton"
                    text: qsTr("Save")
                    enabled: root.model.canSave
                    onClicked: root.trySave()
                }
            }
        }
    }

}
