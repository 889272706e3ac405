import QtQuick
import QtQuick.Layouts
import Velto.Controls

// One fact of a report's column: a small icon, the label over the value. `marked` tints the value
// when the two reports differ in it.
RowLayout {
    id: cell

    required property string icon
    required property string label
    required property string value
    property bool marked: false

    spacing: 7
    Layout.fillWidth: true
    Layout.alignment: Qt.AlignTop
    Accessible.role: Accessible.StaticText
    Accessible.name: cell.label + ": " + cell.value

    Item {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        implicitWidth: 12
        implicitHeight: 12
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: cell.icon
            weight: VeltoIconWeight.Regular
            size: 10
            foreground: Theme.secondary
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        PlainText {
            text: cell.label
            color: Theme.tertiary
            font.pixelSize: Theme.footnoteSize
        }
        PlainText {
            objectName: "factValue"
            Layout.fillWidth: true
            text: cell.value
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            font.weight: Font.Medium

            Rectangle {
                objectName: "differenceMark"
                visible: cell.marked
                z: -1
                x: -3
                y: -1
                width: Math.min(parent.width, parent.contentWidth) + 6
                height: parent.contentHeight + 2
                radius: Theme.smallRadius
                color: Qt.alpha(Theme.accent, 0.12)
            }
        }
    }
}
