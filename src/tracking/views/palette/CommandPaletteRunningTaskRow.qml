import QtQuick
import QtQuick.Layouts
import Velto.Controls

// The running task: a badge with a pulsing dot, name and project, and the elapsed time.
Item {
    id: root

    required property string title
    required property string subtitle
    required property string tint
    required property string elapsedText
    required property bool dotBright
    required property bool isSelected
    signal activated()

    readonly property color taskColor: Theme.tint(tint)

    implicitHeight: card.implicitHeight

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        implicitHeight: 36 + 20
        radius: Theme.cardRadius
        color: Qt.alpha(root.taskColor, root.isSelected ? 0.20 : 0.10)
        border.width: 1
        border.color: Qt.alpha(root.taskColor, root.isSelected ? 0.45 : 0.22)

        TapHandler {
            onTapped: root.activated()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: Theme.rowRadius
                color: Qt.alpha(root.taskColor, 0.22)
                Rectangle {
                    objectName: "runningDot"
                    anchors.centerIn: parent
                    width: 9
                    height: 9
                    radius: width / 2
                    color: root.taskColor
                    opacity: root.dotBright ? 1 : 0.45
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                PlainText {
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                    elide: Text.ElideRight
                }
                PlainText {
                    Layout.fillWidth: true
                    visible: root.subtitle.length > 0
                    text: root.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.calloutSize
                    color: Theme.secondary
                    elide: Text.ElideRight
                }
            }
            PlainText {
                objectName: "elapsedText"
                Layout.leftMargin: 8
                text: root.elapsedText
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
                color: Theme.primary
            }
        }
    }
}
