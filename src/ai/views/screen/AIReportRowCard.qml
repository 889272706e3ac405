import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// One report in the list: the batch mark, a bar in the type colour, the period with the type
// badge, scope, summary and badges, and the creation day and time with the cache and sync marks.
// A click selects (or picks in batch mode); dragging gives the title as text; the right button
// opens the report's menu.
Rectangle {
    id: card

    required property AIReportsScreenModel screen
    required property int index
    required property string title
    required property string dateRange
    required property bool isTeam
    required property string scope
    required property string summary
    required property string layoutLabel
    required property bool isDeep
    required property bool isPrivate
    required property string quality
    required property bool qualityGood
    required property string createdDay
    required property string createdTime
    required property bool isCached
    required property bool isUnsynced
    required property bool isPicked
    required property bool isSelected
    required property string accessibleName
    property bool hasKeyboardFocus: false

    readonly property color typeColor: isTeam ? Theme.accent : Theme.purple
    readonly property color green: Theme.greenLabel
    readonly property color orange: Theme.orangeLabel

    function openMenu() {
        menu.wanted = true;
        menu.item.popup(card, 16, card.height / 2);
    }

    objectName: "reportRow"
    implicitHeight: content.implicitHeight + 22
    radius: Theme.cardRadius
    color: isSelected ? Qt.alpha(Theme.accent, 0.10) : Qt.alpha(Theme.controlBackground, 0.32)
    border.width: hasKeyboardFocus ? 2 : (isSelected ? 1.25 : 1)
    border.color: hasKeyboardFocus ? Theme.focusRing
                                   : (isSelected ? Qt.alpha(Theme.accent, 0.35) : Theme.separator)

    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.description: "Double tap to view this report"
    Accessible.selected: isSelected

    component Badge: Rectangle {
        property string icon
        property int weight: VeltoIconWeight.Regular
        property string text
        property color tone: Theme.secondary
        implicitWidth: badgeRow.implicitWidth + 12
        implicitHeight: badgeRow.implicitHeight + 4
        radius: height / 2
        color: Qt.alpha(tone, 0.08)
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 3
            VeltoPhIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: parent.parent.icon
                weight: parent.parent.weight
                size: 8
                foreground: Qt.alpha(parent.parent.tone, 0.9)
            }
            PlainText {
                text: parent.parent.text
                color: Qt.alpha(parent.parent.tone, 0.9)
                font.pixelSize: Theme.miniSize
                font.weight: Font.Medium
            }
        }
    }

    RowLayout {
        id: content
        x: 12
        y: 11
        width: parent.width - 24
        spacing: 10

        VeltoPhIcon {
            objectName: "batchMark"
            visible: card.screen.isBatchMode
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            icon: card.isPicked ? "check-circle" : "circle"
            weight: card.isPicked ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
            size: 16
            foreground: card.isPicked ? Theme.accent : Theme.secondary
            Accessible.name: card.isPicked ? "Selected" : "Not selected"
            ToolTip.visible: markHover.hovered
            ToolTip.text: "Select this report for batch operations"
            HoverHandler { id: markHover }
        }
        Rectangle {
            Layout.preferredWidth: 3
            Layout.fillHeight: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            radius: width / 2
            color: card.typeColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PlainText {
                    objectName: "rowPeriod"
                    Layout.fillWidth: true
                    text: card.dateRange
                    // The whole period, on a second line where the row is narrow.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.bodySize
                    font.weight: card.isSelected ? Font.DemiBold : Font.Medium
                }
                Rectangle {
                    objectName: "typeBadge"
                    implicitWidth: typeRow.implicitWidth + 14
                    implicitHeight: typeRow.implicitHeight + 6
                    radius: height / 2
                    color: Qt.alpha(card.typeColor, 0.12)
                    Row {
                        id: typeRow
                        anchors.centerIn: parent
                        spacing: 4
                        VeltoPhIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: card.isTeam ? "buildings" : "user"
                            weight: VeltoIconWeight.Bold
                            size: 9
                            foreground: card.typeColor
                        }
                        PlainText {
                            text: card.isTeam ? "Team" : "Personal"
                            color: card.typeColor
                            font.pixelSize: Theme.footnoteSize
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            PlainText {
                Layout.fillWidth: true
                text: card.scope
                color: Theme.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.calloutSize
            }
            PlainText {
                objectName: "rowSummary"
                Layout.fillWidth: true
                visible: card.summary.length > 0
                text: card.summary
                color: Theme.tertiary
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font.pixelSize: Theme.captionSize
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Badge { icon: "stack"; text: card.layoutLabel }
                Badge { visible: card.isDeep; icon: "pulse"; text: "Deep"; tone: card.orange }
                Badge { visible: card.isPrivate; icon: "shield-check"; text: "Private" }
                Badge {
                    objectName: "qualityBadge"
                    visible: card.quality.length > 0
                    icon: card.qualityGood ? "check-circle" : "warning-circle"
                    weight: VeltoIconWeight.Fill
                    text: card.quality
                    tone: card.qualityGood ? card.green : card.orange
                }
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            spacing: 6
            PlainText {
                Layout.alignment: Qt.AlignRight
                text: card.createdDay
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
            }
            PlainText {
                Layout.alignment: Qt.AlignRight
                text: card.createdTime
                color: Theme.tertiary
                font.pixelSize: Theme.footnoteSize
            }
            Row {
                Layout.alignment: Qt.AlignRight
                spacing: 6
                VeltoPhIcon {
                    objectName: "cacheMark"
                    visible: card.isCached
                    icon: "arrow-clockwise"
                    weight: VeltoIconWeight.Bold
                    size: 10
                    foreground: Theme.blueLabel
                    Accessible.name: "Cached report"
                    ToolTip.visible: cacheHover.hovered
                    ToolTip.text: "This report is available from cache (VAL-OPT-001)"
                    HoverHandler { id: cacheHover }
                }
                VeltoPhIcon {
                    objectName: "syncMark"
                    visible: card.isUnsynced
                    icon: "cloud-slash"
                    weight: VeltoIconWeight.Bold
                    size: 10
                    foreground: card.orange
                    ToolTip.visible: syncHover.hovered
                    ToolTip.text: "Report not yet synced to cloud"
                    HoverHandler { id: syncHover }
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: {
            card.ListView.view.currentIndex = card.index;
            card.screen.tapRow(card.index);
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: card.openMenu()
    }

    // Dragging a row out gives its title as plain text.
    Item {
        id: dragItem
        anchors.fill: parent
        Drag.active: dragHandler.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "text/plain": card.title })
        DragHandler {
            id: dragHandler
            target: null
        }
    }

    // Made the first time it opens, then kept: a row that is only shown makes no menu.
    PopupLoader {
        id: menu
        sourceComponent: AIReportRowMenu {
            screen: card.screen
            row: card.index
        }
    }
}
