import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// Integrations: the five services, the configured hooks, and the last message or error.
ColumnLayout {
    id: section

    required property TeamIntegrationsModel integrations

    spacing: 14

    ColumnLayout {
        spacing: 3
        PlainText {
            text: "Integrations"
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        PlainText {
            Layout.fillWidth: true
            text: "Connect payment, work-management, and automation services for this workspace."
            wrapMode: Text.WordWrap
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
    }
    Rectangle {
        objectName: "integrationRows"
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight
        radius: Theme.cardRadius
        color: Theme.window
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.1)
        // Positioners, not layouts: the rows are made anew whenever a value they show changes.
        Column {
            id: rowsColumn
            width: parent.width
            Repeater {
                model: section.integrations.rows
                delegate: Column {
                    id: rowCell
                    required property var modelData
                    required property int index
                    width: rowsColumn.width
                    Rectangle {
                        visible: rowCell.index > 0
                        x: 76
                        width: rowCell.width - 76
                        height: 1
                        color: Theme.separator
                    }
                    WorkspaceIntegrationRowView {
                        width: rowCell.width
                        modelData: rowCell.modelData
                        onActionRequested: action => section.integrations.runRowAction(action)
                    }
                }
            }
        }
    }
    Rectangle {
        objectName: "configuredHooks"
        visible: section.integrations.webhooks.length > 0
        Layout.fillWidth: true
        implicitHeight: hooksColumn.implicitHeight + 24
        radius: Theme.cardRadius
        color: Theme.window
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.1)
        ColumnLayout {
            id: hooksColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        text: "Configured hooks"
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: "Review Zapier and raw webhook endpoints connected to this workspace."
                        wrapMode: Text.WordWrap
                        color: Theme.secondary
                        font.pixelSize: Theme.calloutSize
                    }
                }
                Spinner {
                    visible: section.integrations.isLoadingIntegrations
                    size: 12
                }
            }
            Column {
                id: hookList
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: section.integrations.webhooks
                    delegate: WebhookRowView {
                        width: hookList.width
                        onClicked: section.integrations.openWebhookDetails(modelData.webhookId)
                    }
                }
            }
        }
    }
    PlainText {
        objectName: "integrationStatus"
        visible: section.integrations.integrationStatusMessage.length > 0
        Layout.fillWidth: true
        text: section.integrations.integrationStatusMessage
        wrapMode: Text.WordWrap
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
    }
    PlainText {
        objectName: "integrationError"
        visible: section.integrations.integrationError.length > 0
        Layout.fillWidth: true
        text: section.integrations.integrationError
        wrapMode: Text.WordWrap
        color: Theme.error
        font.pixelSize: Theme.captionSize
    }
}
