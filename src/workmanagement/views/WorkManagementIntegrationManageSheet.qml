import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// One provider's manage sheet: connection, and while connected the project map and the task
// scope preview. "Done" (or Escape) closes it; every showing starts afresh.
FocusScope {
    id: sheet

    required property ExternalWorkEnvironment environment
    required property string provider
    readonly property IntegrationManageModel model: manageModel
    signal doneRequested()

    objectName: "integrationManageSheet"
    implicitWidth: 820
    implicitHeight: 680
    focus: true

    IntegrationManageModel {
        id: manageModel
        environment: sheet.environment
        provider: sheet.provider
    }
    Component.onCompleted: manageModel.appear()
    Keys.onEscapePressed: sheet.doneRequested()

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
            ExternalWorkProviderMark {
                Layout.alignment: Qt.AlignTop
                linear: sheet.provider === "linear"
                markSize: 32
                padding: 10
                radius: Theme.sheetRadius
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                PlainText {
                    objectName: "sheetTitle"
                    text: manageModel.displayName + " integration"
                    font.pixelSize: Theme.title2Size
                    font.weight: Font.DemiBold
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Connect " + manageModel.displayName
                          + ", map external projects to Velto projects, and import tasks that can become timer tasks."
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                }
            }
            Button {
                objectName: "doneButton"
                Layout.alignment: Qt.AlignTop
                text: "Done"
                onClicked: sheet.doneRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }
        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                x: 20
                width: scroller.availableWidth - 40
                spacing: 16

                Item { implicitHeight: 4 }
                IntegrationManageCard {
                    objectName: "connectionCard"
                    Layout.fillWidth: true

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            PlainText {
                                text: "Connection"
                                font.pixelSize: Theme.subheadlineSize
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "accountLine"
                                text: manageModel.accountLine
                                font.pixelSize: Theme.calloutSize
                                color: Theme.secondary
                            }
                        }
                        Item { Layout.fillWidth: true }
                        ExternalWorkBadge {
                            objectName: "statusBadge"
                            Layout.alignment: Qt.AlignTop
                            text: manageModel.isConnected ? "Connected" : "Not connected"
                            tone: manageModel.isConnected ? Theme.greenLabel : Theme.orangeLabel
                        }
                    }
                    Rectangle {
                        objectName: "availabilityNotice"
                        visible: manageModel.availabilityMessage.length > 0
                        Layout.fillWidth: true
                        implicitHeight: noticeRow.implicitHeight + 20
                        radius: Theme.rowRadius
                        color: Qt.alpha(Theme.secondary, 0.08)
                        RowLayout {
                            id: noticeRow
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 8
                            VeltoPhIcon {
                                Layout.alignment: Qt.AlignTop
                                icon: "info"
                                weight: VeltoIconWeight.Bold
                                size: 12
                                foreground: Theme.secondary
                            }
                            PlainText {
                                objectName: "availabilityText"
                                Layout.fillWidth: true
                                text: manageModel.availabilityMessage
                                font.pixelSize: Theme.captionSize
                                color: Theme.secondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    RowLayout {
                        spacing: 8
                        Button {
                            objectName: "refreshButton"
                            text: "Refresh"
                            enabled: !manageModel.isRefreshing
                            onClicked: manageModel.refresh()
                        }
                        Button {
                            objectName: "disconnectButton"
                            visible: manageModel.isConnected
                            text: "Disconnect"
                            destructive: true
                            enabled: !manageModel.isDisconnecting
                            onClicked: manageModel.disconnectProvider()
                        }
                        Button {
                            objectName: "connectButton"
                            visible: !manageModel.isConnected
                            text: "Connect " + manageModel.displayName
                            highlighted: true
                            enabled: manageModel.canConnect
                            onClicked: manageModel.connectProvider()
                        }
                    }
                }
                IntegrationProjectMapCard {
                    visible: manageModel.isConnected
                    Layout.fillWidth: true
                    model: manageModel
                }
                IntegrationTaskScopeCard {
                    visible: manageModel.isConnected
                    Layout.fillWidth: true
                    model: manageModel
                }
                PlainText {
                    objectName: "sheetMessage"
                    visible: manageModel.message.length > 0
                    Layout.fillWidth: true
                    text: manageModel.message
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "sheetError"
                    visible: manageModel.lastError.length > 0
                    Layout.fillWidth: true
                    text: manageModel.lastError
                    font.pixelSize: Theme.captionSize
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
                Item { implicitHeight: 4 }
            }
        }
    }
}
