import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One task of the overview: colour bar, name and client • project, its time and a bar of its
// share of the period. Pressing it filters the workspace by the task, or clears that filter.
Button {
    id: root

    required property string taskId
    required property string name
    required property string subtitle
    required property string colorHex
    required property string durationText
    required property real share
    required property bool isSelected

    readonly property color taskColor: HexColor.fromHex(colorHex)
    // The secondary text colour at 60 %.
    readonly property color faintText: Qt.alpha(Theme.primary, 0.62 * 0.6)

    objectName: "taskTotalRow"
    flat: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 5
    bottomPadding: 5
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    ToolTip.visible: hovered
    ToolTip.text: root.isSelected ? qsTr("Show every task") : qsTr("Show only this task")
    Accessible.name: root.name

    background: Rectangle {
        x: 4
        width: parent.width - 8
        radius: Theme.radius
        color: root.isSelected ? root.taskColor : (root.hovered ? Theme.softFill : "transparent")
        FocusRing { visible: root.visualFocus; controlRadius: Theme.radius }
    }

    contentItem: ColumnLayout {
        spacing: 3

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                objectName: "taskColourMark"
                Layout.preferredWidth: 4
                Layout.preferredHeight: 14
                radius: Theme.tinyRadius
                color: root.isSelected ? Qt.alpha(Theme.textOnColour, 0.8) : root.taskColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                PlainText {
                    objectName: "taskName"
                    Layout.fillWidth: true
                    text: root.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.calloutSize
                    font.weight: root.isSelected ? Font.DemiBold : Font.Normal
                    color: root.isSelected ? Theme.textOnColour : Theme.primary
                }
                PlainText {
                    objectName: "taskSubtitle"
                    visible: root.subtitle.length > 0
                    Layout.fillWidth: true
                    text: root.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.footnoteSize
                    color: root.isSelected ? Qt.alpha(Theme.textOnColour, 0.7) : root.faintText
                }
            }
            PlainText {
                objectName: "taskDuration"
                text: root.durationText
                font.pixelSize: Theme.calloutSize
                font.weight: root.isSelected ? Font.DemiBold : Font.Normal
                color: root.isSelected ? Theme.textOnColour : root.faintText
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: 3
            Rectangle {
                objectName: "shareTrack"
                anchors.fill: parent
                radius: Theme.tinyRadius
                color: root.isSelected ? Qt.alpha(Theme.textOnColour, 0.25) : Qt.alpha(root.taskColor, 0.2)
            }
            Rectangle {
                objectName: "shareBar"
                height: parent.height
                width: Math.max(root.share * parent.width, 2)
                radius: Theme.tinyRadius
                color: root.isSelected ? Qt.alpha(Theme.textOnColour, 0.8) : Qt.alpha(root.taskColor, 0.6)
            }
        }
    }
}
