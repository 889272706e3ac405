import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A section of the main window (or the AI chat): icon and name, with "Go" on the starting
// list's first row.
Rectangle {
    id: root

    required property string title
    required property string icon
    required property bool isSelected
    required property bool isDefault
    signal activated()

    implicitHeight: row.implicitHeight + 20
    radius: Theme.rowRadius
    color: isSelected ? Qt.alpha(Theme.accent, 0.12) : "transparent"

    TapHandler {
        onTapped: root.activated()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            VeltoPhIcon {
                anchors.centerIn: parent
                icon: root.icon
                weight: VeltoIconWeight.Duotone
                size: 21
                foreground: root.isSelected ? Theme.accent : Theme.secondary
            }
        }
        PlainText {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.Medium
            color: Theme.primary
            elide: Text.ElideRight
        }
        PlainText {
            objectName: "goHint"
            visible: root.isDefault
            text: "↵ Go"
            font.pixelSize: Theme.captionSize
            font.weight: Font.Medium
            color: Theme.tertiary
        }
    }
}
