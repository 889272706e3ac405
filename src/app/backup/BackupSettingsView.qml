import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.App
import Velto.Controls

// The backup block of the settings: export, automatic backups, import, and the kept backups.
ColumnLayout {
    id: view

    required property BackupSettingsModel model

    spacing: 20

    component Caption: PlainText {
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
        elide: Text.ElideRight
    }

    SettingsSectionHeader {
        title: qsTr("Data")
    }
    SettingsCardModifier {
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Label {
                    text: qsTr("Export Backup")
                }
                Caption {
                    objectName: "lastBackupLabel"
                    Layout.fillWidth: true
                    text: view.model.lastBackupText
                }
            }
            Button {
                objectName: "exportButton"
                text: qsTr("Export…")
                onClicked: exportDialog.openIn(exportDialog.chooser.standardFolder(false), "Velto-backup.store")
            }
        }
        SettingsCardDivider {
            gap: 10
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            Switch {
                objectName: "automaticSwitch"
                text: qsTr("Automatic backups")
                checked: view.model.automaticBackupsEnabled
                onToggled: view.model.automaticBackupsEnabled = checked
                leftPadding: 0
            }
            RowLayout {
                Layout.fillWidth: true
                enabled: view.model.automaticBackupsEnabled
                Caption {
                    text: qsTr("Every")
                }
                SpinBox {
                    objectName: "intervalStepper"
                    from: 1
                    to: 24
                    value: view.model.intervalHours
                    textFromValue: value => qsTr("%1 hours").arg(value)
                    valueFromText: text => parseInt(text)
                    implicitWidth: 180
                    font.pixelSize: Theme.captionSize
                    onValueModified: view.model.intervalHours = value
                }
                Item {
                    Layout.fillWidth: true
                }
                SpinBox {
                    objectName: "retentionStepper"
                    from: 3
                    to: 30
                    value: view.model.retentionCount
                    textFromValue: value => qsTr("Keep %1").arg(value)
                    valueFromText: text => parseInt(text.replace(/\D/g, ""))
                    implicitWidth: 150
                    font.pixelSize: Theme.captionSize
                    onValueModified: view.model.retentionCount = value
                }
            }
            Caption {
                objectName: "lastAutomaticLabel"
                Layout.fillWidth: true
                text: view.model.lastAutomaticBackupText
            }
        }
        SettingsCardDivider {
            gap: 10
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Label {
                    text: qsTr("Import Backup")
                }
                Caption {
                    Layout.fillWidth: true
                    text: qsTr("Replaces all local data. App will restart.")
                }
            }
            Button {
                objectName: "importButton"
                text: qsTr("Import…")
                destructive: true
                onClicked: importDialog.openIn(importDialog.chooser.standardFolder())
            }
        }
    }

    SettingsSectionHeader {
        title: qsTr("Available Backups")
    }
    SettingsCardModifier {
        id: backupsCard
        ColumnLayout {
            objectName: "emptyBackups"
            visible: view.model.availableBackups.length === 0
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 6
            VeltoPhIcon {
                Layout.alignment: Qt.AlignHCenter
                icon: "archive"
                weight: VeltoIconWeight.Regular
                size: 22
                foreground: Theme.tertiary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No backups available")
                color: Theme.secondary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Export a backup or wait for automatic backups to see them listed here.")
                font.pixelSize: Theme.captionSize
                color: Theme.tertiary
            }
        }
        Repeater {
            objectName: "backupRows"
            model: view.model.availableBackups

            // As wide as the card's content: the row is laid out at that width.
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                Layout.fillWidth: true
                Layout.preferredWidth: backupsCard.contentWidth
                implicitWidth: backupsCard.contentWidth
                implicitHeight: rowColumn.implicitHeight

                ColumnLayout {
                    id: rowColumn
                    width: backupsCard.contentWidth
                    spacing: 0
                    SettingsCardDivider {
                        visible: row.index > 0
                        gap: 8
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText {
                                text: row.modelData.date
                            }
                            Caption {
                                text: row.modelData.time
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Button {
                            text: qsTr("Restore")
                            onClicked: view.model.requestRestore(row.modelData.url)
                        }
                        Button {
                            objectName: "removeBackupButton"
                            text: qsTr("Remove")
                            destructive: true
                            onClicked: view.model.removeBackup(row.modelData.url)
                        }
                    }
                }
            }
        }
    }

    SaveFileDialog {
        id: exportDialog
        objectName: "backupExportDialog"
        parent: Overlay.overlay
        title: qsTr("Export Backup")
        nameFilters: [qsTr("Velto backups (*.store)")]
        onFileChosen: file => view.model.exportBackup(file)
    }
    OpenFileDialog {
        id: importDialog
        objectName: "backupImportDialog"
        parent: Overlay.overlay
        title: qsTr("Select a Velto .store backup file")
        nameFilters: [qsTr("Velto backups (*.store)")]
        onFileChosen: file => view.model.requestRestore(file)
    }

    Dialog {
        id: resultAlert
        objectName: "resultAlert"
        title: qsTr("Backup")
        modal: true
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Ok
        PlainText {
            text: view.model.alertMessage
            wrapMode: Text.WordWrap
            width: Math.min(implicitWidth, 360)
        }
    }
    Dialog {
        id: restoreConfirmation
        objectName: "restoreConfirmation"
        title: qsTr("Restore Backup?")
        modal: true
        anchors.centerIn: Overlay.overlay
        onRejected: view.model.cancelRestore()
        Label {
            text: qsTr("This will replace all local data with the selected backup. The app will restart.")
            wrapMode: Text.WordWrap
            width: 360
        }
        footer: DialogButtonBox {
            Button {
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmRestoreButton"
                text: qsTr("Restore")
                destructive: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: view.model.confirmRestore()
            }
        }
    }

    Connections {
        target: view.model
        function onAlertRequested() {
            resultAlert.open();
        }
        function onRestoreConfirmationRequested() {
            restoreConfirmation.open();
        }
    }
}
