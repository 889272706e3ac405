import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Clients

// The client editor panel of the host's inspector: details, billing and (for an existing client)
// status. Escape closes without writing; Return saves while saving is possible.
FocusScope {
    id: root

    required property ClientEditorModel model
    signal cancelled()
    signal saved()
    /// The client was deleted elsewhere; the host closes the editor and shows the message.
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
                icon: "buildings"
                colorHex: root.model.selectedColorHex
                title: root.model.isEditing ? qsTr("Edit Client") : qsTr("New Client")
                subtitle: root.model.isEditing ? qsTr("Update client defaults and contact details.")
                                               : qsTr("Add a client for projects and billing.")
                closeTooltip: qsTr("Close client editor")
                onCloseClicked: root.cancelled()
            }
            EditorDivider {}

            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                ColumnLayout {
                    width: scroll.availableWidth
                    spacing: 26

                    ColumnLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.margins: 20
                        Layout.bottomMargin: 0
                        EditorSectionHeader {
                            title: qsTr("Client details")
                            subtitle: qsTr("Keep the identity and contact details used across projects and invoices.")
                        }
                        ColumnLayout {
                            spacing: 14
                            Layout.fillWidth: true
                            EditorLabeledField {
                                label: qsTr("Name")
                                TextField {
                                    id: nameField
                                    objectName: "nameField"
                                    focus: true
                                    text: root.model.name
                                    placeholderText: qsTr("Client name")
                                    font.pixelSize: Theme.bodySize
                                    Layout.fillWidth: true
                                    onTextEdited: root.model.name = text
                                }
                            }
                            EditorLabeledField {
                                label: qsTr("Email")
                                TextField {
                                    objectName: "emailField"
                                    text: root.model.email
                                    placeholderText: "billing@example.com"
                                    font.pixelSize: Theme.bodySize
                                    Layout.fillWidth: true
                                    onTextEdited: root.model.email = text
                                }
                            }
                            HexColorPickerField {
                                id: colorField
                                objectName: "colorField"
                                title: qsTr("Default Project Color")
                                selectedHex: root.model.selectedColorHex
                                presetColors: HexColor.defaultColorPresets
                                columns: 8
                                swatchSize: 22
                                onSelectionChanged: {
                                    root.model.selectedColorHex = selectedHex;
                                    selectedHex = Qt.binding(() => root.model.selectedColorHex);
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
                            subtitle: qsTr("Set the hourly rate inherited by projects without their own rate.")
                        }
                        EditorRateField {
                            symbol: root.model.rateSymbol
                            text: root.model.defaultRateText
                            error: root.model.rateError
                            onEdited: text => root.model.defaultRateText = text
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
                            subtitle: qsTr("Archived clients remain in reports but leave active client lists.")
                        }
                        Switch {
                            objectName: "archivedSwitch"
                            text: qsTr("Archived")
                            checked: root.model.isArchived
                            font.pixelSize: Theme.bodySize
                            onToggled: root.model.isArchived = checked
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
                saveTitle: root.model.isEditing ? qsTr("Save Changes") : qsTr("Create Client")
                saveEnabled: !root.model.isSaveDisabled
                saving: root.model.isSaving
                onSaveClicked: root.trySave()
            }
        }
    }

}
