import QtQuick
import Velto.MainWindow
import QtQuick.Layouts
import Velto.Controls

// One highlight of the release: a tinted tile with its icon, a title and a short text.
RowLayout {
    id: root

    required property var item

    spacing: 12

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 36
        implicitHeight: 36
        radius: Theme.sheetRadius
        color: Qt.alpha(Theme.tint(root.item.tint), 0.14)
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: root.item.icon
            weight: VeltoIconWeight.Bold
            size: 15
            foreground: Theme.tint(root.item.tint)
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 3
        PlainText {
            Layout.fillWidth: true
            text: root.item.title
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        PlainText {
            Layout.fillWidth: true
            text: root.item.body
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
            color: Theme.secondary
        }
    }
}
