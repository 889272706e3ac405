import QtQuick
import QtQuick.Layouts
import Velto.Controls

// No item to show: why, and "Refresh work".
Rectangle {
    id: card

    required property string icon
    required property string title
    required property string message
    signal refreshRequested()

    implicitHeight: column.implicitHeight + 56
    radius: Theme.largeRadius
    color: Theme.cardBackground

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: card.width - 56
        spacing: 10
        VeltoPhIcon {
            Layout.alignment: Qt.AlignHCenter
            icon: card.icon
            weight: VeltoIconWeight.Regular
            size: 30
            foreground: Theme.tertiary
        }
        PlainText {
            objectName: "emptyTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.title
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "emptyMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.message
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "refreshWorkButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Refresh work"
            onClicked: card.refreshRequested()
        }
    }
}
