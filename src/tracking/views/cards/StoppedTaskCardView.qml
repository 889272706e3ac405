import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The card of the task stopped last: its final time and a resume button, in the task's colour
// when selected and on the dark plum base otherwise.
Rectangle {
    id: root

    required property string taskName
    required property string colorHex
    required property string clockText
    property string subtitle
    property bool hasSubtitle: subtitle.length > 0
    property bool isSelected: false

    signal select()
    signal resume()

    readonly property color taskColor: HexColor.fromHex(colorHex)
    readonly property color readable: HexColor.readableTextColor(colorHex)
    readonly property color mainText: isSelected ? readable : Qt.alpha(Theme.textOnColour, 0.78)
    readonly property color secondLine: isSelected ? Qt.alpha(readable, 0.66)
                                                   : Qt.alpha(Theme.textOnColour, 0.35)

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    radius: Theme.cardRadius
    color: isSelected ? taskColor : Theme.timerCard
    border.width: Theme.hairlineWidth
    border.color: isSelected ? Qt.alpha(readable, 0.24) : Qt.alpha(Theme.textOnColour, 0.06)
    clip: true

    TapHandler {
        // Exclusive, so a tap that the round button or the note row took does not select too.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.select()
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            spacing: 14
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 4

            TaskCardRoundButton {
                objectName: "resumeButton"
                glyphName: "play"
                glyphOffset: 1.5
                fill: root.isSelected ? Qt.alpha(root.readable, 0.20)
                                      : root.taskColor
                glyph: root.readable
                toolTipText: qsTr("Resume ") + root.taskName
                onClicked: root.resume()
            }

            PlainText {
                objectName: "cardClock"
                text: root.clockText
                font.pixelSize: Theme.clockSize
                // Steps down rather than be cut where the column is narrow or the hours many.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 20
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                font.weight: Font.DemiBold
                color: root.mainText
            }

            Item { Layout.fillWidth: true }
        }

        PlainText {
            objectName: "cardTitle"
            text: root.taskName
            textFormat: Text.PlainText
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            color: root.mainText
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }

        PlainText {
            objectName: "cardSubtitle"
            text: root.hasSubtitle ? root.subtitle : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.captionSize
            color: root.secondLine
            elide: Text.ElideRight
            maximumLineCount: 1
            visible: root.hasSubtitle
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
        }

        Item {
            objectName: "cardSubtitleGap"
            visible: !root.hasSubtitle
            implicitHeight: 12
        }
    }
}
