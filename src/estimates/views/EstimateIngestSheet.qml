import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// The four-step estimate import: the step list on the left, the current step's screen (or the
// progress view while a document is read) on the right, Cancel / Back / Continue or Save below.
FocusScope {
    id: sheet

    required property EstimateIngestSheetModel model
    signal dismissed

    implicitWidth: 860
    implicitHeight: 640
    focus: true

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: if (sheet.model.step === 3 && sheet.model.canSave) sheet.model.save()
    Keys.onEnterPressed: if (sheet.model.step === 3 && sheet.model.canSave) sheet.model.save()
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
            VeltoPhIcon { icon: "sparkle"; weight: VeltoIconWeight.Regular; size: 28; foreground: Theme.orange }
            ColumnLayout {
                spacing: 3
                PlainText { text: qsTr("AI Estimate Import"); font.pixelSize: Theme.titleSize; font.weight: Font.DemiBold }
                PlainText {
                    text: qsTr("Digest an estimate and map it to durable work-category budgets.")
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
            }
            Item { Layout.fillWidth: true }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                Layout.preferredWidth: 190
                Layout.fillHeight: true
                color: Qt.alpha(Theme.window, 0.55)
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10
                    Repeater {
                        model: sheet.model.steps
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "step_" + modelData.title
                            Layout.fillWidth: true
                            implicitHeight: stepRow.implicitHeight + 20
                            radius: Theme.rowRadius
                            color: modelData.selected ? Qt.alpha(Theme.accent, 0.12) : "transparent"
                            RowLayout {
                                id: stepRow
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 10
                                VeltoPhIcon { icon: modelData.icon; weight: VeltoIconWeight.Regular; size: 20; foreground: Theme.primary }
                                ColumnLayout {
                                    spacing: 2
                                    PlainText { text: modelData.title; font.pixelSize: Theme.calloutSize; font.weight: Font.DemiBold }
                                    PlainText { text: modelData.subtitle; font.pixelSize: Theme.footnoteSize; color: Theme.secondary }
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                    }
                    Item { Layout.fillHeight: true }
                }
            }
            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.separator }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                ColumnLayout {
                    objectName: "progressView"
                    anchors.fill: parent
                    anchors.margins: 20
                    visible: sheet.model.isProcessing
                    spacing: 14
                    Item { Layout.fillHeight: true }
                    BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: sheet.model.isProcessing }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Digesting estimate…")
                        font.pixelSize: Theme.headlineSize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Extracting categories, line items, totals, and budget guardrails.")
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                    Item { Layout.fillHeight: true }
                }
                EstimateIngestSteps {
                    anchors.fill: parent
                    anchors.margins: 20
                    visible: !sheet.model.isProcessing
                    model: sheet.model
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button { objectName: "cancelButton"; text: qsTr("Cancel"); onClicked: sheet.dismissed() }
            PlainText {
                objectName: "saveMessage"
                Layout.fillWidth: true
                visible: sheet.model.step === 3 && text.length > 0
                text: sheet.model.saveMessage
                color: Theme.error
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
            }
            Item { Layout.fillWidth: true; visible: !(sheet.model.step === 3 && sheet.model.saveMessage.length > 0) }
            Button {
                objectName: "backButton"
                visible: sheet.model.step > 0
                text: qsTr("Back")
                onClicked: sheet.model.goBack()
            }
            Button {
                objectName: "continueButton"
                visible: sheet.model.step < 3
                highlighted: true
                enabled: sheet.model.canContinue
                text: qsTr("Continue")
                ToolTip.visible: hovered && !enabled
                ToolTip.text: qsTr("Choose an estimate file first")
                onClicked: sheet.model.goForward()
            }
            Button {
                objectName: "saveButton"
                visible: sheet.model.step === 3
                highlighted: true
                enabled: sheet.model.canSave
                text: sheet.model.isSaving ? qsTr("Saving…") : qsTr("Save Category Budgets")
                onClicked: sheet.model.save()
            }
        }
    }
}
