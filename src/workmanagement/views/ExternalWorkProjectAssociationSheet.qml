import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// The project association sheet: which of the workspace's projects an Asana or Linear item goes
// to. The item's texts come from outside and show as plain text. Escape cancels; Return runs the
// primary button while it is enabled.
FocusScope {
    id: sheet

    required property ExternalWorkAssociationModel model

    implicitWidth: 500
    implicitHeight: column.implicitHeight + 48
    focus: true

    // The pickers show the model's choice once their lists are in place: a new list resets a
    // picker's row, so the choice is put back after every change.
    function showChoices() {
        clientPicker.currentIndex = sheet.model.clientIndex;
        projectPicker.currentIndex = sheet.model.projectIndex;
    }

    Component.onCompleted: {
        sheet.model.appear();
        sheet.showChoices();
    }
    Connections {
        target: sheet.model
        function onChanged() { Qt.callLater(sheet.showChoices) }
    }
    Keys.onEscapePressed: sheet.model.cancel()
    // A picker takes Return for itself, so the default button listens before it does; an open
    // picker list keeps Return for its choice.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.model.canSubmit && !clientPicker.popup.visible
                 && !projectPicker.popup.visible
        onActivated: sheet.model.submit()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ExternalWorkProviderMark {
                objectName: "providerMark"
                Layout.alignment: Qt.AlignTop
                linear: sheet.model.isLinear
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                PlainText {
                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    text: sheet.model.title
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "itemLine"
                    Layout.fillWidth: true
                    text: sheet.model.itemLine
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "metaLine"
                    Layout.fillWidth: true
                    text: sheet.model.metaLine
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                }
            }
        }

        PlainText {
            objectName: "explanation"
            Layout.fillWidth: true
            text: sheet.model.explanation
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
            wrapMode: Text.Wrap
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 10
            columnSpacing: 10

            PlainText {
                text: qsTr("Velto client")
                opacity: clientPicker.enabled ? 1 : Theme.disabledOpacity
            }
            ComboBox {
                id: clientPicker
                objectName: "clientPicker"
                Layout.fillWidth: true
                model: sheet.model.clientRows
                enabled: sheet.model.clientPickerEnabled
                focus: true
                onActivated: index => sheet.model.chooseClientAt(index)
            }
            PlainText {
                text: qsTr("Velto project")
                opacity: projectPicker.enabled ? 1 : Theme.disabledOpacity
            }
            ComboBox {
                id: projectPicker
                objectName: "projectPicker"
                Layout.fillWidth: true
                model: sheet.model.projectRows
                enabled: sheet.model.projectPickerEnabled
                onActivated: index => sheet.model.chooseProjectAt(index)
            }
        }

        Switch {
            objectName: "rememberToggle"
            Layout.fillWidth: true
            visible: sheet.model.showsRememberToggle
            text: sheet.model.rememberToggleLabel
            font.pixelSize: Theme.calloutSize
            checked: sheet.model.shouldSaveMap
            onToggled: sheet.model.shouldSaveMap = checked
        }

        Rectangle {
            objectName: "errorBox"
            Layout.fillWidth: true
            visible: sheet.model.errorMessage.length > 0
            implicitHeight: errorRow.implicitHeight + 20
            radius: Theme.cardRadius
            color: Qt.alpha(Theme.error, 0.08)

            RowLayout {
                id: errorRow
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8

                VeltoPhIcon {
                    Layout.alignment: Qt.AlignTop
                    icon: "warning"
                    weight: VeltoIconWeight.Fill
                    size: 13
                    foreground: Theme.error
                }
                PlainText {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    text: sheet.model.errorMessage
                    font.pixelSize: Theme.captionSize
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: sheet.model.cancel()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "primaryButton"
                text: sheet.model.primaryButtonTitle
                highlighted: true
                enabled: sheet.model.canSubmit
                onClicked: sheet.model.submit()
            }
        }
    }
}
