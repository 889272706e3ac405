import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The project editor panel: client, name and colour, billing, delivery model and, for an existing
// project, status and removal from active work. Escape closes without writing; Return saves while
// saving is possible.
FocusScope {
    id: root

    required property ProjectEditorModel model
    signal cancelled()
    signal saved()
    signal deleted(var projectId)
    /// The project was deleted elsewhere; the host closes the editor and shows the message.
    signal closedWithMessage(string message)

    implicitWidth: 408
    implicitHeight: column.implicitHeight

    /// The name takes the keyboard when the editor opens.
    function focusName() {
        nameField.forceActiveFocus();
    }

    Component.onCompleted: focusName()

    function trySave() {
        if (!root.model.isSaveDisabled)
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

    Connections {
        target: root.model
        function onSaved() { root.saved(); }
        function onDeleted(projectId) { root.deleted(projectId); }
        function onCloseRequested(message) { root.closedWithMessage(message); }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.controlBackground
    }

    EditorPaletteFrame {
        anchors.fill: parent
        windowPalette: root.palette
        contentItem: ColumnLayout {
            id: column
            spacing: 0

            EditorPanelHeader {
                icon: "folder"
                colorHex: root.model.selectedColorHex
                title: root.model.isEditing ? qsTr("Edit Project") : qsTr("New Project")
                subtitle: root.model.isEditing ? qsTr("Update project defaults and delivery tracking.")
                                               : qsTr("Set up a home for this work.")
                closeTooltip: qsTr("Close project editor")
                onCloseClicked: root.cancelled()
            }
            EditorDivider {}

            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth

                ColumnLayout {
                    width: scroll.availableWidth
                    spacing: 26

                    ColumnLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.topMargin: 20
                        EditorSectionHeader {
                            title: qsTr("Project details")
                            subtitle: qsTr("Choose where this work belongs and how it appears across Velto.")
                        }
                        ColumnLayout {
                            spacing: 14
                            Layout.fillWidth: true
                            EditorLabeledField {
                                label: qsTr("Client")
                                ComboBox {
                                    id: clientPicker
                                    objectName: "clientPicker"
                                    model: root.model.availableClients
                                    textRole: "name"
                                    currentIndex: root.model.selectedClientIndex
                                    displayText: currentIndex < 0 ? "" : currentText
                                    font.pixelSize: Theme.bodySize
                                    Accessible.name: qsTr("Client")
                                    Layout.fillWidth: true
                                    onActivated: index => root.model.selectClient(root.model.availableClients[index].id)
                                    delegate: EditorPickerRow {
                                        picker: clientPicker
                                    }
                                }
                            }
                            EditorLabeledField {
                                label: qsTr("Name")
                                TextField {
                                    id: nameField
                                    objectName: "nameField"
                                    focus: true
                                    text: root.model.name
                                    placeholderText: qsTr("Project name")
                                    font.pixelSize: Theme.bodySize
                                    Layout.fillWidth: true
                                    onTextEdited: root.model.name = text
                                }
                            }
                            ColumnLayout {
                                spacing: 8
                                Layout.fillWidth: true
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
                                AbstractButton {
                                    id: clientDefaultButton
                                    objectName: "useClientDefaultButton"
                                    enabled: root.model.selectedClientId.length > 0
                                    focusPolicy: Qt.TabFocus
                                    implicitWidth: linkText.implicitWidth
                                    implicitHeight: linkText.implicitHeight
                                    contentItem: PlainText {
                                        id: linkText
                                        text: qsTr("Use Client Default")
                                        font.pixelSize: Theme.footnoteSize
                                        font.underline: clientDefaultButton.visualFocus
                                        color: clientDefaultButton.enabled ? palette.link : Theme.secondary
                                    }
                                    onClicked: root.model.useClientDefaultColor()
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        EditorSectionHeader {
                            title: qsTr("Billing")
                            subtitle: qsTr("Set the hourly rate used before client and workspace fallbacks.")
                        }
                        EditorRateField {
                            symbol: root.model.rateSymbol
                            text: root.model.defaultRateText
                            error: root.model.rateError
                            onEdited: text => root.model.defaultRateText = text
                        }
                    }

                    ColumnLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        EditorSectionHeader {
                            title: qsTr("Delivery model")
                            subtitle: qsTr("Tell Velto whether this project should have a fixed delivery baseline.")
                        }
                        ColumnLayout {
                            spacing: 9
                            Layout.fillWidth: true
                            TabBar {
                                objectName: "deliveryPicker"
                                currentIndex: root.model.deliveryModeIndex
                                Accessible.name: qsTr("Delivery model")
                                Layout.fillWidth: true
                                onCurrentIndexChanged: root.model.deliveryModeIndex = currentIndex
                                TabButton {
                                    text: qsTr("Ongoing / pay as you go")
                                    font.pixelSize: Theme.captionSize
                                    focusPolicy: Qt.TabFocus
                                }
                                TabButton {
                                    text: qsTr("Fixed scope")
                                    font.pixelSize: Theme.captionSize
                                    focusPolicy: Qt.TabFocus
                                }
                            }
                            PlainText {
                                objectName: "deliveryExplanation"
                                text: root.model.deliveryExplanation
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.secondary
                                Layout.fillWidth: true
                            }
                        }
                    }

                    ColumnLayout {
                        visible: root.model.isEditing
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        EditorSectionHeader {
                            title: qsTr("Status")
                            subtitle: qsTr("Archived projects remain in reports but leave active work lists.")
                        }
                        Switch {
                            objectName: "archivedSwitch"
                            text: qsTr("Archived")
                            checked: root.model.isArchived
                            font.pixelSize: Theme.bodySize
                            onToggled: root.model.isArchived = checked
                        }
                    }

                    ColumnLayout {
                        visible: root.model.isEditing
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        EditorSectionHeader {
                            title: qsTr("Danger zone")
                            subtitle: qsTr("Remove this project from active work while preserving its task and time history.")
                        }
                        Button {
                            id: deleteButton
                            objectName: "deleteButton"
                            enabled: !root.model.isSaving && !root.model.isDeleting
                            opacity: enabled ? 1 : 0.45
                            focusPolicy: Qt.TabFocus
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 5
                            bottomPadding: 5
                            contentItem: VeltoLabel {
                                title: qsTr("Delete Project…")
                                icon: "trash"
                                weight: VeltoIconWeight.Regular
                                size: 16
                                color: Theme.textOnColour
                                font.pixelSize: Theme.bodySize
                            }
                            background: Rectangle {
                                radius: Theme.radius
                                color: deleteButton.down ? Qt.darker(Theme.red, 1.2) : Theme.red
                                border.width: deleteButton.visualFocus ? 2 : 0
                                border.color: Qt.alpha(Theme.primary, 0.5)
                            }
                            onClicked: confirmation.open()
                        }
                    }

                    EditorErrorLabel {
                        message: root.model.syncErrorMessage
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                    }
                    Item { implicitHeight: 1 }
                }
            }

            EditorDivider {}
            EditorPanelFooter {
                saveTitle: root.model.isEditing ? qsTr("Save Changes") : qsTr("Create Project")
                saveEnabled: !root.model.isSaveDisabled
                saving: root.model.isSaving
                onSaveClicked: root.trySave()
            }
        }
    }


    Dialog {
        id: confirmation
        objectName: "deleteConfirmation"
        modal: true
        anchors.centerIn: parent
        width: Math.min(root.width - 40, 320)
        padding: 16
        // Counted when shown: tasks and entries may have come or gone since the editor opened.
        onAboutToShow: confirmationMessage.text = root.model.deleteConfirmationMessage()

        Overlay.modal: Rectangle {
            color: Qt.alpha(Theme.shadow, 0.25)
        }

        background: Rectangle {
            radius: Theme.cardRadius
            color: Theme.window
            border.width: 1
            border.color: Qt.alpha(Theme.primary, 0.15)
        }

        contentItem: ColumnLayout {
            spacing: 10
            PlainText {
                text: qsTr("Delete Project?")
                font.pixelSize: Theme.bodySize
                font.weight: Font.Bold
                color: Theme.primary
            }
            PlainText {
                id: confirmationMessage
                objectName: "deleteConfirmationMessage"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.calloutSize
                color: Theme.primary
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.topMargin: 6
                Item { Layout.fillWidth: true }
                NeutralBorderedButtonStyle {
                    objectName: "cancelDeleteButton"
                    text: qsTr("Cancel")
                    focus: true
                    onClicked: confirmation.close()
                }
                Button {
                    id: confirmButton
                    objectName: "confirmDeleteButton"
                    text: qsTr("Delete Project")
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 5
                    bottomPadding: 5
                    contentItem: PlainText {
                        text: confirmButton.text
                        font.pixelSize: Theme.bodySize
                        color: Theme.textOnColour
                        horizontalAlignment: Text.AlignHCenter
                    }
                    background: Rectangle {
                        radius: Theme.radius
                        color: confirmButton.down ? Qt.darker(Theme.red, 1.2) : Theme.red
                        border.width: confirmButton.visualFocus ? 2 : 0
                        border.color: Qt.alpha(Theme.primary, 0.5)
                    }
                    onClicked: {
                        confirmation.close();
                        root.model.archive();
                    }
                }
            }
        }
    }
}
