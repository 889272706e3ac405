import QtQuick
import Velto.SignIn
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One provider entry: a 44-point box the full width, mark and label centred, rounded 8 with a
// one-point inner border. The marks are drawn in their own colours.
AbstractButton {
    id: root

    required property url iconSource
    required property string label
    required property color textColor
    required property color backgroundColor
    required property color borderColor
    required property bool isSystemImage

    implicitHeight: 44
    Layout.fillWidth: true
    opacity: down ? 0.8 : 1

    background: Rectangle {
        radius: Theme.rowRadius
        color: root.backgroundColor
        Rectangle {
            anchors.fill: parent
            radius: Theme.rowRadius
            color: "transparent"
            border.width: 1
            border.color: root.borderColor
        }
    }

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 10
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                source: root.iconSource
                sourceSize: Qt.size(32, 32)
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                textFormat: Text.PlainText
                color: root.textColor
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.Medium
            }
        }
    }
}
