import QtQuick
import QtQuick.Controls
import Velto.AIReports
import Velto.Controls

// The visible reports as cards. Tab reaches the list; the arrows move between rows; Space or
// Return selects a row (picks it in batch mode); the Menu key opens its menu.
ListView {
    id: list

    required property AIReportsScreenModel screen

    objectName: "reportsList"
    model: screen.rows
    clip: true
    spacing: 6
    topMargin: 6
    bottomMargin: 6
    leftMargin: 8
    rightMargin: 8
    activeFocusOnTab: true
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: false
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    Accessible.role: Accessible.List
    Accessible.name: "Reports"
    Keys.onSpacePressed: list.screen.tapRow(currentIndex)
    Keys.onReturnPressed: list.screen.tapRow(currentIndex)
    Keys.onMenuPressed: if (currentItem) currentItem.openMenu()

    delegate: AIReportRowCard {
        width: list.width - list.leftMargin - list.rightMargin
        screen: list.screen
        hasKeyboardFocus: list.activeFocus && ListView.isCurrentItem
    }

    ScrollFadeModifier {
        target: list
        color: Theme.shellCard
    }
}
