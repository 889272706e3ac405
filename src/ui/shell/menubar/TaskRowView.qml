import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components
import Velto.Controls

// One task of a list: the round timer control, name and client · project, and the tracked time.
// Idle, a rounded card (in the task's colour when selected); running, a band in the task's colour
// with the time in a capsule. The list supplies the texts and reacts to the two taps.
Rectangle {
    id: root

    required property string name
    required property string subtitle
    required property string colorHex
    required property bool selected
    required property bool running
    required property string timeText

    signal timerTapped()
    signal rowTapped()

    readonly property color taskColor: HexColor.fromHex(colorHex)
    readonly property color contrast: HexColor.contrastingForeground(colorHex)
    readonly property bool tinted: running || selected

    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a); }

    implicitWidth: 300
    implicitHeight: row.implicitHeight + (running ? 18 : 12)
    radius: running ? 0 : 8
    color: tinted ? taskColor : withAlpha(AppColorScheme.controlBackground, 0.38)
    border.width: running ? 0 : 1
    border.color: selected ? withAlpha(contrast, 0.22) : withAlpha(AppColorScheme.primary, 0.035)

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.rowTapped()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: root.running ? 14 : 10
        anchors.topMargin: root.running ? 9 : 6
        anchors.bottomMargin: root.running ? 9 : 6
        spacing: 10

        AbstractButton {
            objectName: "rowTimerButton"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 30
            Layout.leftMargin: -7
            Layout.rightMargin: -7
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            ToolTip.visible: hovered && !root.running
            ToolTip.text: qsTr("Start timer")
            ToolTip.delay: 600
            background: Item {}
            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: root.tinted ? root.withAlpha(root.contrast, 0.2) : root.taskColor
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: root.running ? 0 : 1
                        icon: root.running ? "pause" : "play"
                        weight: VeltoIconWeight.Fill
                        size: root.running ? 11 : 10
                        foreground: root.contrast
                    }
                }
            }
            onClicked: root.timerTapped()
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            PlainText {
                objectName: "rowName"
                text: root.name
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: root.tinted ? Font.DemiBold : Font.Normal
                color: root.tinted ? root.contrast : AppColorScheme.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            PlainText {
                objectName: "rowSubtitle"
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: root.running ? root.withAlpha(root.contrast, 0.72)
                     : root.selected ? root.withAlpha(root.contrast, 0.64)
                     : root.withAlpha(AppColorScheme.secondary, 0.72 * AppColorScheme.secondary.a)
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }

        Rectangle {
            objectName: "rowTimeCapsule"
            radius: 5
            color: root.running ? root.withAlpha(root.contrast, 0.14) : "transparent"
            implicitWidth: timeLabel.implicitWidth + (root.running ? 14 : 0)
            implicitHeight: timeLabel.implicitHeight + (root.running ? 6 : 0)
            PlainText {
                id: timeLabel
                objectName: "rowTime"
                anchors.centerIn: parent
                text: root.timeText
                font.pixelSize: 13
                font.weight: root.tinted ? Font.DemiBold : Font.Normal
                color: root.running ? root.contrast
                     : root.selected ? root.withAlpha(root.contrast, 0.74)
                     : AppColorScheme.secondary
            }
        }
    }
}
