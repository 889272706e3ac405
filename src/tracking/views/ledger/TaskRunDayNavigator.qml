import QtQuick
import QtQuick.Controls
import Velto.Controls

// The strip of day cards; keeps the selected day's card in view, also after a resize. Every
// slot is as wide as the selected card and the gaps stretch so that whole cards fill the width:
// no card is cut at an edge. A plain vertical wheel scrolls it a card per notch.
ListView {
    id: strip

    required property QtObject days
    property string accentHex: AppAccentSetting.appAccentColorHex
    readonly property real slotWidth: 76
    readonly property real minimumSpacing: 8
    readonly property int wholeCards: Math.max(1, Math.floor((width - leftMargin - rightMargin + minimumSpacing)
                                                             / (slotWidth + minimumSpacing)))
    readonly property real minimumX: originX - leftMargin
    readonly property real maximumX: Math.max(minimumX, originX + contentWidth + rightMargin - width)

    // The selected day with as many whole days around it as fit, the first card at the left edge.
    function showSelected() {
        if (days.selectedIndex < 0 || count === 0)
            return;
        const first = Math.max(0, Math.min(count - wholeCards, days.selectedIndex - Math.floor(wholeCards / 2)));
        positionViewAtIndex(first, ListView.Beginning);
    }

    orientation: ListView.Horizontal
    implicitHeight: 92
    // Stretched only while the days overflow the strip; fewer days keep the plain gap.
    spacing: count > wholeCards && wholeCards > 1
             ? (width - leftMargin - rightMargin - wholeCards * slotWidth) / (wholeCards - 1) : 10
    leftMargin: 6
    rightMargin: 6
    clip: true
    // Cards out of view are not made ahead: the software renderer walks a hidden card's nodes on
    // every frame as it does a shown one's.
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    snapMode: ListView.SnapToItem
    model: days
    currentIndex: days.selectedIndex
    highlightFollowsCurrentItem: false
    activeFocusOnTab: false
    onCountChanged: showSelected()
    onWidthChanged: showSelected()
    Component.onCompleted: showSelected()
    Connections {
        target: strip.days
        function onSelectedIndexChanged() {
            const item = strip.itemAtIndex(strip.days.selectedIndex);
            // A click on a card in view leaves the strip where it is.
            if (!item || item.x < strip.contentX || item.x + item.width > strip.contentX + strip.width)
                strip.showSelected();
        }
    }

    MouseArea {
        parent: strip
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            if (wheel.angleDelta.x !== 0 || wheel.angleDelta.y === 0) {
                wheel.accepted = false;
                return;
            }
            const step = (strip.slotWidth + strip.spacing) * Math.sign(wheel.angleDelta.y)
                         * Math.max(1, Math.round(Math.abs(wheel.angleDelta.y) / 120));
            strip.contentX = Math.max(strip.minimumX, Math.min(strip.maximumX, strip.contentX - step));
        }
    }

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
        width: strip.slotWidth
        height: strip.height
        TaskRunDayCard {
            id: dayCard
            objectName: "dayCard" + slot.index
            anchors.centerIn: parent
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
