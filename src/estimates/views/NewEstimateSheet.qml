import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// The estimate builder: recipient and links, title, template, stages, contingency, breakdown,
// summary and scope notes over a footer with Cancel, the message and Save.
FocusScope {
    id: sheet

    required property NewEstimateSheetModel model
    signal dismissed

    readonly property color builderAccent: Theme.accent

    implicitWidth: 920
    implicitHeight: 760
    focus: true

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: if (sheet.model.canSave) sheet.model.save()
    Keys.onEnterPressed: if (sheet.model.canSave) sheet.model.save()
    Connections {
        target: sheet.model
        function onFinished() { sheet.dismissed(); }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 12
            VeltoPhIcon { icon: "calculator"; weight: VeltoIconWeight.Regular; size: 28; foreground: Theme.orange }
            ColumnLayout {
                spacing: 3
                PlainText {
                    text: qsTr("Project estimate builder")
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.DemiBold
                }
                PlainText {
                    text: qsTr("Create a staged estimate document. Link to Velto clients/projects only when you want drift tracking.")
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
            }
            Item { Layout.fillWidth: true }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth - 44
                x: 22
                y: 22
                spacing: 22

                EstimateBuilderHeader { Layout.fillWidth: true; model: sheet.model; builderAccent: sheet.builderAccent }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    EstimateStageHeaderRow { Layout.fillWidth: true }
                    Repeater {
                        model: sheet.model.lines
                        delegate: EstimateStageRow {
                            Layout.fillWidth: true
                            sheetModel: sheet.model
                        }
                    }
                    Button {
                        id: addStage
                        objectName: "addStageButton"
                        Layout.fillWidth: true
                        flat: true
                        text: qsTr("+ Add stage")
                        onClicked: sheet.model.addStage()
                        background: Rectangle {
                            radius: Theme.rowRadius
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.alpha(Theme.primary, 0.25)
                        }
                    }
                }

                EstimateBuilderFigures {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 22
                    model: sheet.model
                    builderAccent: sheet.builderAccent
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: sheet.dismissed()
            }
            PlainText {
                objectName: "footerMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: sheet.model.footerMessage
                color: Theme.error
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
            }
            Item { Layout.fillWidth: true; visible: sheet.model.footerMessage.length === 0 }
            Button {
                objectName: "saveButton"
                highlighted: true
                enabled: sheet.model.canSave
                text: sheet.model.isSaving ? qsTr("Saving…") : qsTr("Save Estimate")
                onClicked: sheet.model.save()
            }
        }
    }

    Dialog {
        objectName: "templateConfirm"
        anchors.centerIn: parent
        modal: true
        visible: sheet.model.pendingTemplateTitle.length > 0
        title: qsTr("Replace the stages?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: sheet.model.confirmTemplate()
        onRejected: sheet.model.cancelTemplate()
        PlainText {
            width: 320
            wrapMode: Text.Wrap
            text: qsTr("Starting from “%1” replaces every stage and milestone you edited.").arg(sheet.model.pendingTemplateTitle)
        }
    }
}
