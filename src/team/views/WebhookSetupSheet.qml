import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// "Create Zapier Zap" (with its three steps) or "Add Raw Webhook": the address, the events to
// send (Space toggles the focused one), and the summary beside Cancel and the save button.
SheetFrame {
    id: sheet

    required property TeamIntegrationsModel integrations
    required property bool zapier

    objectName: zapier ? "zapierSetupSheet" : "rawWebhookSetupSheet"
    implicitWidth: zapier ? 560 : 520
    title: zapier ? "Create Zapier Zap" : "Add Raw Webhook"
    actionText: zapier ? "Save Zap" : "Add Endpoint"
    actionObjectName: "saveWebhookButton"
    actionEnabled: zapier ? integrations.canSaveZapier : integrations.canSaveRaw
    onCancelled: integrations.cancelSetup()
    onAccepted: integrations.saveSetup()
    footerLeading: PlainText {
        objectName: "eventsSummary"
        text: sheet.integrations.selectedEventsSummary
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
    }

    PlainText {
        Layout.fillWidth: true
        text: sheet.zapier
              ? "Create a Zapier Catch Hook, paste its URL, then choose which Velto events should trigger that Zap."
              : "Use raw webhooks for Make, n8n, custom services, or internal systems. This uses the same Velto event stream as Zapier."
        wrapMode: Text.WordWrap
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
    }
    RowLayout {
        visible: sheet.zapier
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: [
                { title: "Catch Hook", text: "In Zapier, choose Webhooks by Zapier, then Catch Hook." },
                { title: "Paste URL", text: "Copy the hooks.zapier.com address Zapier shows and paste it below." },
                { title: "Choose events", text: "Use one Zap for one workflow, or reuse events across Zaps." }
            ]
            delegate: Rectangle {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                implicitHeight: tile.implicitHeight + 16
                radius: Theme.rowRadius
                color: Theme.window
                border.width: 1
                border.color: Theme.separator
                ColumnLayout {
                    id: tile
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 4
                    PlainText {
                        text: "Step " + (parent.parent.index + 1)
                        color: Theme.secondary
                        font.pixelSize: Theme.footnoteSize
                        font.weight: Font.Bold
                    }
                    PlainText {
                        text: parent.parent.modelData.title
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: parent.parent.modelData.text
                        wrapMode: Text.WordWrap
                        color: Theme.secondary
                        font.pixelSize: Theme.footnoteSize
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }
    TextField {
        objectName: "webhookURLField"
        Layout.fillWidth: true
        focus: true
        placeholderText: sheet.zapier ? "https://hooks.zapier.com/hooks/catch/\u2026" : "https://example.com/webhooks/velto"
        text: sheet.zapier ? sheet.integrations.zapierWebhookURL : sheet.integrations.rawWebhookURL
        onTextEdited: {
            if (sheet.zapier)
                sheet.integrations.zapierWebhookURL = text;
            else
                sheet.integrations.rawWebhookURL = text;
        }
        Keys.onReturnPressed: if (sheet.actionEnabled) sheet.accepted()
        Keys.onEnterPressed: if (sheet.actionEnabled) sheet.accepted()
    }
    PlainText {
        // Shown here, not only under the sheet, so a refused address says why where it was typed.
        objectName: "webhookSetupError"
        visible: text.length > 0
        Layout.fillWidth: true
        text: sheet.integrations.integrationError
        wrapMode: Text.WordWrap
        color: Theme.error
        font.pixelSize: Theme.captionSize
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 7
        PlainText {
            text: "Events to send"
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
        }
        Column {
            id: optionList
            Layout.fillWidth: true
            spacing: 7
            Repeater {
                model: sheet.integrations.eventOptions
                delegate: AbstractButton {
                    id: option
                    required property var modelData
                    objectName: "eventOption-" + modelData.eventId
                    width: optionList.width
                    implicitHeight: optionRow.implicitHeight + 16
                    activeFocusOnTab: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: modelData.title
                    Accessible.checked: modelData.selected
                    onClicked: sheet.integrations.toggleEvent(modelData.eventId)
                    background: Rectangle {
                        radius: Theme.rowRadius
                        color: Qt.alpha(Theme.primary, option.modelData.selected ? 0.06 : 0.025)
                        border.width: option.visualFocus ? 2 : 0
                        border.color: Theme.focusRing
                    }
                    contentItem: RowLayout {
                        id: optionRow
                        spacing: 8
                        VeltoPhIcon {
                            Layout.leftMargin: 8
                            icon: option.modelData.selected ? "check-square" : "square"
                            weight: option.modelData.selected ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
                            size: 14
                            foreground: option.modelData.selected ? Theme.primary : Theme.secondary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            PlainText {
                                text: option.modelData.title
                                font.pixelSize: Theme.calloutSize
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: option.modelData.description
                                color: Theme.secondary
                                font.pixelSize: Theme.captionSize
                            }
                        }
                    }
                }
            }
        }
    }
}
