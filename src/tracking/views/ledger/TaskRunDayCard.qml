import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One day of the strip: weekday, date, tracked time and a bar against the day's target.
AbstractButton {
    id: card

    required property string weekday
    required property int dayNumber
    required property string month
    required property string durationText
    required property real fillFraction
    required property bool isOverTarget
    required property bool hasDuration
    required property bool isSelected
    required property bool isDisabled
    required property string accessibleLabel
    required property string accentHex

    readonly property color accent: HexColor.fromHex(accentHex)
    readonly property color readable: HexColor.readableTextColor(accentHex)
    readonly property color primary: Theme.primary
    readonly property color red: Theme.red

    function tinted(c, alpha) { return Qt.alpha(c, alpha) }

    enabled: !isDisabled
    focusPolicy: Qt.StrongFocus
    // No hover look: left on, the pointer resting on the window sends each card a hover every frame.
    hoverEnabled: false
    opacity: isDisabled ? 0.42 : 1
    implicitWidth: isSelected ? 76 : 68
    implicitHeight: isSelected ? 84 : 78
    Accessible.name: accessibleLabel
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()

    background: Rectangle {
        radius: Theme.cardRadius
        color: card.isSelected ? card.accent : card.tinted(Theme.controlBackground, 0.55)
        border.width: card.isSelected ? 1.5 : (card.activeFocus ? 2 : 1)
        border.color: card.activeFocus ? card.accent
            : (card.isSelected ? card.tinted(card.readable, 0.24) : card.tinted(card.primary, 0.13))
    }

    contentItem: ColumnLayout {
        spacing: 0
        Item {
            Layout.fillWidth: true
            implicitHeight: weekdayText.implicitHeight + 12
            clip: true
            // Rounded on top only: the lower corners fall outside the clip.
            Rectangle {
                width: parent.width
                height: parent.height + 10
                radius: Theme.cardRadius
                color: card.isSelected ? card.tinted(card.readable, 0.14) : card.tinted(card.primary, 0.065)
            }
            PlainText {
                id: weekdayText
                anchors.centerIn: parent
                text: card.weekday.toUpperCase()
                font.pixelSize: Theme.miniSize
                font.bold: true
                font.letterSpacing: 0.25
                color: card.isSelected ? card.tinted(card.readable, 0.86) : Theme.secondary
            }
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 3
            text: card.dayNumber
            font.pixelSize: card.isSelected ? Theme.displaySize : Theme.largeTitleSize
            font.bold: true
            color: card.isSelected ? card.readable : card.primary
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: -1
            text: card.month
            font.pixelSize: Theme.microSize
            font.weight: Font.DemiBold
            font.letterSpacing: 0.2
            color: card.isSelected ? card.tinted(card.readable, 0.7) : card.tinted(card.primary, 0.28)
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: card.durationText
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            color: card.isSelected ? card.tinted(card.readable, card.hasDuration ? 0.94 : 0.55)
                : card.isOverTarget ? card.tinted(card.red, 0.9)
                : card.tinted(card.primary, card.hasDuration ? 1 : 0.35)
        }
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 2
            Layout.bottomMargin: 10
            implicitHeight: 3
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: card.isSelected ? card.tinted(card.readable, 0.22) : card.tinted(card.primary, 0.07)
            }
            Rectangle {
                width: parent.width * card.fillFraction
                height: parent.height
                radius: height / 2
                color: card.isSelected ? card.tinted(card.readable, 0.82)
                    : card.isOverTarget ? card.tinted(card.red, 0.85) : card.tinted(card.primary, 0.32)
            }
        }
    }
}
