import QtQuick
import QtQuick.Controls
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

    function withAlpha(c, a) { return Qt.alpha(c, a); }

    implicitWidth: 300
    implicitHeight: row.implicitHeight + (running ? 18 : 12)
    radius: running ? 0 : Theme.rowRadius
    color: tinted ? taskColor : withAlpha(Theme.controlBackground, 0.38)
    border.width: running ? 0 : 1
    border.color: selected ? withAlpha(contrast, 0.22) : withAlpha(Theme.primary, 0.035)

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.rowTapped()
    }

    // Placed by hand rather than by a row layout holding a column: a list holds many rows and the
    // window walks every item of each one every frame. Each part sits in the middle of the row's
    // height, sized to whole pixels as a layout does.
    Item {
        id: row

        readonly property real rightMargin: root.running ? 14 : 10

        function centred(partHeight) { return Math.round((height - partHeight) / 2); }

        x: 14
        y: root.running ? 9 : 6
        width: root.width - 14 - rightMargin
        height: root.height - 2 * y
        implicitHeight: Math.max(timerButton.height, texts.height, capsule.height)

        // The round timer control reaches 7 points into the margin on either side.
        AbstractButton {
            id: timerButton
            objectName: "rowTimerButton"
            x: -7
            y: row.centred(height)
            width: 44
            height: 30
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            ToolTip.visible: hovered && !root.running
            ToolTip.text: qsTr("Start timer")
            ToolTip.delay: 600
            contentItem: Item {
                Rectangle {
                    objectName: "rowTimerCircle"
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: width / 2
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

        // Name over client · project; a column skips the hidden subtitle and its spacing.
        Column {
            id: texts
            x: 40
            y: row.centred(height)
            width: Math.max(0, row.width - 50 - capsule.width)
            spacing: 1

            PlainText {
                id: name
                objectName: "rowName"
                width: texts.width
                height: Math.ceil(implicitHeight)
                text: root.name
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadlineSize
                font.weight: root.tinted ? Font.DemiBold : Font.Normal
                color: root.tinted ? root.contrast : Theme.primary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainText {
                id: subtitle
                objectName: "rowSubtitle"
                width: texts.width
                height: Math.ceil(implicitHeight)
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.captionSize
                color: root.running ? root.withAlpha(root.contrast, 0.72)
                     : root.selected ? root.withAlpha(root.contrast, 0.64)
                     : root.withAlpha(Theme.secondary, 0.72 * Theme.secondary.a)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Rectangle {
            id: capsule
            objectName: "rowTimeCapsule"
            x: row.width - width
            y: row.centred(height)
            width: Math.ceil(timeLabel.implicitWidth + (root.running ? 14 : 0))
            height: Math.ceil(timeLabel.implicitHeight + (root.running ? 6 : 0))
            radius: Theme.smallRadius
            color: root.running ? root.withAlpha(root.contrast, 0.14) : "transparent"
            PlainText {
                id: timeLabel
                objectName: "rowTime"
                anchors.centerIn: parent
                text: root.timeText
                font.pixelSize: Theme.bodySize
                font.weight: root.tinted ? Font.DemiBold : Font.Normal
                color: root.running ? root.contrast
                     : root.selected ? root.withAlpha(root.contrast, 0.74)
                     : Theme.secondary
            }
        }
    }
}
