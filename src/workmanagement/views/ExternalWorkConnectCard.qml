import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// A provider that is not connected: its mark, what connecting gives, "Connect …" and, for owners
// and admins, "Manage integrations"; an orange line when the backend has no OAuth for it.
Rectangle {
    id: card

    required property var modelData
    signal connectRequested(string provider)
    signal manageRequested()

    objectName: "connectCard-" + modelData.provider
    implicitHeight: column.implicitHeight + 36
    radius: Theme.largeRadius
    color: Theme.cardBackground

    // A column, not a layout: its height follows the button row when that wraps.
    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 14

        RowLayout {
            width: parent.width
            spacing: 12
            ExternalWorkProviderMark {
                Layout.alignment: Qt.AlignTop
                linear: card.modelData.linear
                markSize: 28
                padding: 10
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                PlainText {
                    objectName: "connectTitle"
                    Layout.fillWidth: true
                    text: card.modelData.title
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Connect your account, map projects, then import tasks and start timers from this unified inbox."
                    font.pixelSize: Theme.calloutSize
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                }
            }
        }
        // The buttons go one under the other in a card too narrow for both.
        Flow {
            width: parent.width
            spacing: 8
            Button {
                objectName: "connectButton"
                text: card.modelData.connectTitle
                highlighted: true
                enabled: card.modelData.connectEnabled
                onClicked: card.connectRequested(card.modelData.provider)
            }
            Button {
                objectName: "manageIntegrationsButton"
                visible: card.modelData.showsManage
                text: "Manage integrations"
                onClicked: card.manageRequested()
            }
        }
        PlainText {
            objectName: "notConfiguredLine"
            width: parent.width
            visible: card.modelData.notConfigured.length > 0
            text: card.modelData.notConfigured
            font.pixelSize: Theme.captionSize
            color: Theme.orangeLabel
            wrapMode: Text.Wrap
        }
    }
}
