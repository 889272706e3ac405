import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Rules

// "Activity Review": the filter, how many sessions wait, and the card of the first one; each new
// card slides in from the trailing edge. An empty queue says so in the filter's words.
ColumnLayout {
    id: section

    required property ActivityRulesModel model
    // Changes only when another session heads the queue, so edits of the same one keep its card.
    property bool focusNextCard: false
    readonly property string shownKey: section.model.card.present ? section.model.card.sessionKey : ""

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        SettingsSectionHeader { title: qsTr("Activity Review") }
        Item { Layout.fillWidth: true }
        SegmentedPicker {
            objectName: "reviewFilter"
            // No narrower than its labels need in our font.
            Layout.preferredWidth: Math.max(290, implicitWidth)
            model: [qsTr("Needs Review"), qsTr("Unreviewed"), qsTr("All")]
            currentIndex: section.model.reviewFilter
            Accessible.name: qsTr("Filter")
            onActivated: index => section.model.reviewFilter = index
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: section.model.reviewCount > 0
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            PlainText {
                objectName: "reviewProgress"
                text: section.model.reviewProgressText
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Item { Layout.fillWidth: true }
            PlainText {
                text: qsTr("Each choice advances to the next activity.")
                font.pixelSize: Theme.captionSize
                color: Theme.tertiary
                elide: Text.ElideRight
            }
        }
        Item {
            id: cardHost
            Layout.fillWidth: true
            implicitHeight: cardRepeater.count > 0 ? cardRepeater.itemAt(0).implicitHeight : 0
            clip: false
            // Made anew for each session, so the picker starts on its own initial category.
            Repeater {
                id: cardRepeater
                model: section.shownKey.length > 0 ? [section.shownKey] : []
                delegate: ActivitySessionReviewRow {
                    id: reviewRow
                    objectName: "reviewCard"
                    width: cardHost.width
                    card: section.model.card
                    // The next card takes the focus only from a card that had it, so Escape never
                    // ignores an app the person has not turned to.
                    onAccept: remember => {
                        section.focusNextCard = reviewRow.activeFocus;
                        section.model.acceptReview(remember);
                    }
                    onIgnore: {
                        section.focusNextCard = reviewRow.activeFocus;
                        section.model.ignoreReview();
                    }
                    Component.onCompleted: {
                        enter.start();
                        if (section.focusNextCard)
                            forceActiveFocus();
                    }
                    ParallelAnimation {
                        id: enter
                        NumberAnimation { target: reviewRow; property: "x"; from: 40; to: 0; duration: 280; easing.type: Easing.OutCubic }
                        NumberAnimation { target: reviewRow; property: "opacity"; from: 0; to: 1; duration: 220 }
                    }
                }
            }
        }
    }

    PlainText {
        objectName: "reviewEmptyLine"
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        visible: section.model.reviewCount === 0
        text: section.model.reviewEmptyText
        font.pixelSize: Theme.calloutSize
        color: Theme.secondary
    }
}
