import QtQuick
import Velto.MainWindow
import QtQuick.Layouts
import Velto.Controls

// A section whose screen is not in this version: its icon, its title and a plain word that it
// is not available.
Item {
    id: root

    required property string title
    required property string description
    required property string icon

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 10

        VeltoPhIcon {
            Layout.alignment: Qt.AlignHCenter
            icon: root.icon
            weight: VeltoIconWeight.Duotone
            size: 40
            foreground: Theme.tertiary
        }
        PlainText {
            objectName: "slotTitle"
            Layout.alignment: Qt.AlignHCenter
            text: root.title
            font.pixelSize: Theme.largeTitleSize
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        PlainText {
            objectName: "slotDescription"
            Layout.fillWidth: true
            text: root.description
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.15
            font.pixelSize: Theme.bodySize
            color: Theme.secondary
        }
    }
}
