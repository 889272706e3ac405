import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// The selected hook: title and address, its events, its delivery logs, Pause or Enable and Delete.
ColumnLayout {
    id: panel

    required property TeamIntegrationsModel integrations
    readonly property var hook: integrations.selectedWebhook

    spacing: 16

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            PlainText {
                Layout.fillWidth: true
                text: panel.hook.title !== undefined ? panel.hook.title : ""
                elide: Text.ElideRight
                font.pixelSize: Theme.title1Size
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "detailsURL"
                Layout.fillWidth: true
                text: panel.hook.url !== undefined ? panel.hook.url : ""
                wrapMode: Text.WrapAnywhere
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
        }
        AbstractButton {
            objectName: "closeDetails"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 20
            implicitHeight: 20
            Accessible.name: "Close"
            onClicked: panel.integrations.closeWebhookDetails()
            contentItem: VeltoPhIcon {
                icon: "x-circle"
                weight: VeltoIconWeight.Fill
                size: 16
                foreground: Theme.secondary
            }
            background: null
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        PlainText {
            text: "Events"
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
        }
        PlainText {
            Layout.fillWidth: true
            text: panel.hook.summary !== undefined ? panel.hook.summary : ""
            wrapMode: Text.WordWrap
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: logs.implicitHeight + 20
        radius: Theme.rowRadius
        color: Theme.cardBackground
        ColumnLayout {
            id: logs
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    text: "Delivery logs"
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                }
                Item { Layout.fillWidth: true; implicitHeight: 22 }
                Spinner {
                    visible: panel.integrations.isLoadingWebhookLogs
                    size: 12
                }
                Button {
                    objectName: "refreshLogs"
                    visible: !panel.integrations.isLoadingWebhookLogs
                    flat: true
                    text: "Refresh"
                    font.pixelSize: Theme.captionSize
                    onClicked: panel.integrations.refreshDeliveryLogs()
                }
            }
            PlainText {
                objectName: "noDeliveries"
                visible: panel.integrations.deliveryLogs.length === 0
                Layout.fillWidth: true
                text: "No deliveries recorded yet. Trigger a selected Velto event and refresh this panel."
                wrapMode: Text.WordWrap
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
            ScrollView {
                visible: panel.integrations.deliveryLogs.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(320, logColumn.implicitHeight)
                contentWidth: availableWidth
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                Column {
                    id: logColumn
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: panel.integrations.deliveryLogs
                        delegate: DeliveryLogRowView {
                            width: logColumn.width
                        }
                    }
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        UnavailableHint {
            reason: "Only workspace owners and admins change webhooks."
            Button {
                objectName: "toggleWebhook"
                text: panel.hook.toggleTitle !== undefined ? panel.hook.toggleTitle : "Pause"
                enabled: panel.integrations.canManage
                onClicked: panel.integrations.toggleSelectedWebhookActive()
            }
        }
        UnavailableHint {
            reason: "Only workspace owners and admins change webhooks."
            Button {
                objectName: "deleteWebhook"
                text: "Delete"
                destructive: true
                enabled: panel.integrations.canManage
                onClicked: panel.integrations.deleteSelectedWebhook()
            }
        }
        Item { Layout.fillWidth: true }
    }
    Item { Layout.fillHeight: true }
}
