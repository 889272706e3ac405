import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The General tab: appearance, accent colour, startup, the tray, the account, backups and the
// support text.
Item {
    id: tab

    required property SettingsEnvironment environment

    GeneralSettingsModel {
        id: general
        objectName: "generalModel"
        environment: tab.environment
        shown: tab.visible
    }

    component Caption: PlainText {
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
        wrapMode: Text.WordWrap
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Appearance") }
        SettingsCardModifier {
            RowLayout {
                spacing: 14
                Repeater {
                    model: [{ title: qsTr("System"), mode: "system" }, { title: qsTr("Light"), mode: "light" },
                        { title: qsTr("Dark"), mode: "dark" }]
                    delegate: AppearanceThumbnail {
                        required property var modelData
                        title: modelData.title
                        mode: modelData.mode
                        selectedMode: general.appearanceMode
                        systemPreview: general.systemPreview
                        onClicked: general.selectAppearance(mode)
                    }
                }
                Item { Layout.fillWidth: true }
            }
        }

        SettingsSectionHeader { title: qsTr("Accent Color") }
        SettingsCardModifier {
            ColumnLayout {
                spacing: 10
                HexColorPickerField {
                    objectName: "accentField"
                    title: qsTr("Choose the accent used for highlights and controls")
                    selectedHex: general.accentHex
                    presetColors: general.accentPresets
                    columns: 10
                    swatchSize: 24
                    onSelectionChanged: general.accentHex = selectedHex
                }
                AbstractButton {
                    id: resetAccent
                    objectName: "resetAccentButton"
                    text: qsTr("Reset to Velto Lime")
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Link
                    onClicked: general.resetAccent()
                    Keys.onSpacePressed: clicked()
                    contentItem: Text {
                        text: resetAccent.text
                        textFormat: Text.PlainText
                        color: Theme.accentText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        font.underline: resetAccent.hovered || resetAccent.visualFocus
                    }
                    background: Item {}
                }
            }
        }

        SettingsSectionHeader { title: qsTr("Startup") }
        SettingsCardModifier {
            Switch {
                objectName: "launchAtLoginSwitch"
                Layout.fillWidth: true
                text: qsTr("Launch at Login")
                checked: general.launchAtLogin
                onToggled: general.launchAtLogin = checked
            }
        }

        SettingsSectionHeader { title: qsTr("Tray") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                PlainText { text: qsTr("Show in Tray") }
                Item { Layout.fillWidth: true }
                ComboBox {
                    objectName: "menuBarModePicker"
                    implicitWidth: 240
                    model: general.menuBarModes
                    textRole: "title"
                    valueRole: "value"
                    currentIndex: {
                        for (let i = 0; i < model.length; ++i) {
                            if (model[i].value === general.menuBarDisplayMode)
                                return i;
                        }
                        return -1;
                    }
                    onActivated: index => general.menuBarDisplayMode = model[index].value
                    Accessible.name: qsTr("Show in Tray")
                }
            }
            SettingsCardDivider { gap: 12 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText { text: qsTr("Show client and task next to timer") }
                    Caption {
                        Layout.fillWidth: true
                        text: general.trayCaption
                    }
                }
                Switch {
                    objectName: "taskDetailsSwitch"
                    checked: general.menuBarShowsTaskDetails
                    onToggled: general.menuBarShowsTaskDetails = checked
                    Accessible.name: qsTr("Show client and task next to timer")
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SettingsSectionHeader { title: qsTr("Account") }
            SettingsCardModifier {
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        PlainText { text: qsTr("Delete Account") }
                        Caption {
                            Layout.fillWidth: true
                            text: qsTr("Permanently deletes your Velto login and account-owned data, then signs you out.")
                        }
                    }
                    Button {
                        objectName: "deleteAccountButton"
                        destructive: true
                        enabled: general.canDeleteAccount
                        text: general.isDeletingAccount ? "" : qsTr("Delete Account")
                        implicitWidth: 130
                        onClicked: deleteConfirmation.open()
                        Spinner {
                            anchors.centerIn: parent
                            visible: general.isDeletingAccount
                        }
                    }
                }
                Caption {
                    objectName: "accountDeletionError"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    visible: general.accountDeletionError.length > 0
                    text: general.accountDeletionError
                    color: Theme.error
                }
            }
        }

        Loader {
            objectName: "backupBlock"
            Layout.fillWidth: true
            active: general.hasBackupBlock && tab.environment.backupSettings !== null
            visible: active
            onActiveChanged: load()
            Component.onCompleted: load()
            function load() {
                if (active)
                    setSource(tab.environment.backupView, { model: tab.environment.backupSettings });
            }
        }

        SettingsSectionHeader { title: qsTr("Diagnostics") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText { text: qsTr("Support Debug Info") }
                    Caption {
                        Layout.fillWidth: true
                        text: qsTr("Copies your account, workspace and role state for support.")
                    }
                }
                Button {
                    objectName: "copyDebugInfoButton"
                    text: general.didCopyDebugInfo ? qsTr("Copied") : qsTr("Copy")
                    iconName: general.didCopyDebugInfo ? "check" : "copy"
                    font.pixelSize: Theme.calloutSize
                    onClicked: general.copySupportDebugInfo()
                }
            }
            TextEdit {
                objectName: "workspaceCaption"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: general.workspaceCaption.length > 0
                text: general.workspaceCaption
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: true
                color: Theme.secondary
                selectionColor: Theme.selection
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
        }
    }

    Dialog {
        id: deleteConfirmation

        objectName: "deleteAccountConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        title: qsTr("Delete account?")
        closePolicy: Popup.CloseOnEscape

        PlainText {
            width: parent.width
            text: qsTr("This permanently deletes your Velto account and signs you out. This cannot be undone.")
            wrapMode: Text.WordWrap
            color: Theme.secondary
        }
        footer: DialogButtonBox {
            Button {
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmDeleteAccountButton"
                text: qsTr("Delete Account")
                destructive: true
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    deleteConfirmation.close();
                    general.runAccountDeletion();
                }
            }
        }
    }
}
