import QtQuick
import QtQuick.Controls
import Velto.Components

// The strip of day cards; keeps the selected day's card in view.
ListView {
    id: strip

    required property QtObject days
    property string accentHex: AppAccentSetting.appAccentColorHex

    orientation: ListView.Horizontal
    implicitHeight: 92
    spacing: 10
    leftMargin: 6
    rightMargin: 6
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: days
    currentIndex: days.selectedIndex
    highlightFollowsCurrentItem: false
    activeFocusOnTab: false
    onCountChanged: if (days.selectedIndex >= 0) positionViewAtIndex(days.selectedIndex, ListView.Center)
    Component.onCompleted: if (days.selectedIndex >= 0) positionViewAtIndex(days.selectedIndex, ListView.Center)

    delegate: Item {
        id: slot
        required property int index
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
        width: dayCard.implicitWidth
        height: strip.height
        TaskRunDayCard {
            id: dayCard
            objectName: "dayCard" + slot.index
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 1
            width: implicitWidth
            height: implicitHeight
            weekday: slot.weekday
            dayNumber: slot.dayNumber
            month: slot.month
            durationText: slot.durationText
            fillFraction: slot.fillFraction
            isOverTarget: slot.isOverTarget
            hasDuration: slot.hasDuration
            isSelected: slot.isSelected
            isDisabled: slot.isDisabled
            accessibleLabel: slot.accessibleLabel
            accentHex: strip.accentHex
            onClicked: strip.days.select(slot.index)
        }
    }
}
