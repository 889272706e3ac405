import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto.App
import Velto.Components

// The backup block of the settings: export, automatic backups, import, and the kept backups.
ColumnLayout {
    id: view

    required property BackupSettingsModel model

    readonly property color secondaryText: Qt.alpha(palette.windowText, 0.62)
    readonly property color tertiaryText: Qt.alpha(palette.windowText, 0.42)
    readonly property color cardColor: Qt.tint(palette.window, Qt.alpha(palette.windowText, 0.05))
    readonly property color dividerColor: Qt.alpha(palette.windowText, 0.12)
    readonly property color destructiveText: palette.window.hslLightness < 0.5 ? "#FF6B61" : "#D93025"
    readonly property real captionSize: Qt.application.font.pixelSize > 0 ? Qt.application.font.pixelSize - 2 : 11

    spacing: 20

    component SectionHeader: Label {
        font.bold: true
        font.pixelSize: 13
    }
    component Card: Rectangle {
        default property alias content: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 24
        radius: 8
        color: view.cardColor
        border.color: view.dividerColor
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 0
        }
    }
    component Divider: Rectangle {
        required property real gap
        Layout.fillWidth: true
        Layout.topMargin: gap
        Layout.bottomMargin: gap
        implicitHeight: 1
        color: view.dividerColor
    }
    // Drawn around the control that has the keyboard focus; the style's own mark is too faint to find.
    component FocusRing: Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: view.palette.highlight
        visible: parent.visualFocus
    }
    component DialogTitle: Label {
        required property Dialog dialog
        text: dialog.title
        font.bold: true
        padding: 16
        bottomPadding: 0
    }
    component Caption: Label {
        font.pixelSize: view.captionSize
        color: view.secondaryText
    }

    SectionHeader {
        text: qsTr("Data")
    }
    Card {
        RowLayout {
            ColumnLayout {
                spacing: 3
                Label {
                    text: qsTr("Export Backup")
                }
                Caption {
                    objectName: "lastBackupLabel"
                    text: view.model.lastBackupText
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "exportButton"
                text: qsTr("Export…")
                onClicked: exportDialog.open()
                FocusRing {}
            }
        }
        Divider {
            gap: 10
        }
        ColumnLayout {
            spacing: 10
            Switch {
                objectName: "automaticSwitch"
                text: qsTr("Automatic backups")
                checked: view.model.automaticBackupsEnabled
                onToggled: view.model.automaticBackupsEnabled = checked
                leftPadding: 0
                FocusRing {}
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
                    font.pixelSize: view.captionSize
                    onValueModified: view.model.intervalHours = value
                    FocusRing {}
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
                    font.pixelSize: view.captionSize
                    onValueModified: view.model.retentionCount = value
                    FocusRing {}
                }
            }
            Caption {
                objectName: "lastAutomaticLabel"
                text: view.model.lastAutomaticBackupText
            }
        }
        Divider {
            gap: 10
        }
        RowLayout {
            ColumnLayout {
                spacing: 3
                Label {
                    text: qsTr("Import Backup")
                }
                Caption {
                    text: qsTr("Replaces all local data. App will restart.")
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "importButton"
                text: qsTr("Import…")
                palette.buttonText: view.destructiveText
                onClicked: importDialog.open()
                FocusRing {}
            }
        }
    }

    SectionHeader {
        text: qsTr("Available Backups")
    }
    Card {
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
                foreground: view.tertiaryText
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No backups available")
                color: view.secondaryText
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Export a backup or wait for automatic backups to see them listed here.")
                font.pixelSize: view.captionSize
                color: view.tertiaryText
            }
        }
        Repeater {
            objectName: "backupRows"
            model: view.model.availableBackups

            delegate: ColumnLayout {
                id: row
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 0
                Divider {
                    visible: row.index > 0
                    gap: 8
                }
                RowLayout {
                    ColumnLayout {
                        spacing: 2
                        Label {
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
                        FocusRing {}
                    }
                    Button {
                        text: qsTr("Remove")
                        palette.buttonText: view.destructiveText
                        onClicked: view.model.removeBackup(row.modelData.url)
                        FocusRing {}
                    }
                }
            }
        }
    }

    FileDialog {
        id: exportDialog
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Velto backups (*.store)")]
        defaultSuffix: "store"
        onAccepted: view.model.exportBackup(selectedFile)
    }
    FileDialog {
        id: importDialog
        fileMode: FileDialog.OpenFile
        title: qsTr("Select a Velto .store backup file")
        nameFilters: [qsTr("Velto backups (*.store)")]
        onAccepted: view.model.requestRestore(selectedFile)
    }

    Dialog {
        id: resultAlert
        objectName: "resultAlert"
        title: qsTr("Backup")
        header: DialogTitle {
            dialog: resultAlert
        }
        modal: true
        padding: 16
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Ok
        Label {
            text: view.model.alertMessage
            wrapMode: Text.WordWrap
            width: Math.min(implicitWidth, 360)
        }
    }
    Dialog {
        id: restoreConfirmation
        objectName: "restoreConfirmation"
        title: qsTr("Restore Backup?")
        header: DialogTitle {
            dialog: restoreConfirmation
        }
        modal: true
        padding: 16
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
                FocusRing {}
            }
            Button {
                objectName: "confirmRestoreButton"
                text: qsTr("Restore")
                palette.buttonText: view.destructiveText
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: view.model.confirmRestore()
                FocusRing {}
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
