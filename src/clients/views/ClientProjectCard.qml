import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// One project of the client: colour stripe, name, chips, its 21-day sparkline and, for owners
// and admins, the budget bar (red past the estimate). A click opens the project's page, a double
// click or the menu's Edit the project editor; the menu archives it too.
AbstractButton {
    id: card

    required property ClientsViewModel screen
    required property string projectId
    required property string name
    required property string colorHex
    required property bool isArchived
    required property string taskChip
    required property string trackedChip
    required property string estimateChip
    required property string rateChip
    required property bool showsBudget
    required property double budgetFraction
    required property bool isOverBudget
    required property BarChartModel sparkline
    readonly property color projectColor: HexColor.fromHex(colorHex)

    objectName: "projectCard"
    implicitHeight: column.implicitHeight + 24
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: name

    function openMenu() {
        if (card.screen.canManage)
            menu.popup(card, 24, card.height / 2);
    }

    // The page opens once no second click can follow: the first click of a double click would
    // otherwise replace the card before the second reaches it.
    onClicked: openTimer.restart()
    onDoubleClicked: {
        openTimer.stop();
        card.screen.editProject(card.projectId);
    }
    Timer {
        id: openTimer
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: card.screen.openProject(card.projectId)
    }
    Keys.onMenuPressed: openMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            card.openMenu();
            event.accepted = true;
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: card.openMenu()
    }

    background: Rectangle {
        radius: Theme.sheetRadius
        color: Theme.cardBackground
        border.width: 1
        border.color: ChartStyle.separator(0.35)
        FocusRing { visible: card.visualFocus; controlRadius: Theme.sheetRadius }
    }

    contentItem: Item {
        implicitHeight: column.implicitHeight
        ColumnLayout {
            id: column
            x: 14
            y: 12
            width: card.width - 28
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    objectName: "projectColourMark"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 6
                    implicitHeight: 48
                    radius: width / 2
                    color: card.projectColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 5
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        PlainText {
                            objectName: "projectName"
                            Layout.fillWidth: true
                            text: card.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.subheadlineSize
                            font.weight: Font.DemiBold
                            color: card.isArchived ? Theme.secondary : Theme.primary
                        }
                        ClientChip {
                            visible: card.isArchived
                            text: qsTr("Archived")
                            fontSize: Theme.footnoteSize
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        ClientChip { objectName: "projectTaskChip"; text: card.taskChip; fontSize: Theme.captionSize }
                        ClientChip { objectName: "trackedChip"; text: card.trackedChip; fontSize: Theme.captionSize }
                        ClientChip {
                            objectName: "estimateChip"
                            visible: card.estimateChip.length > 0
                            text: card.estimateChip
                            fontSize: Theme.captionSize
                        }
                        ClientChip {
                            objectName: "rateChip"
                            visible: card.rateChip.length > 0
                            text: card.rateChip
                            fontSize: Theme.captionSize
                        }
                    }
                }
                VeltoPhIcon {
                    Layout.alignment: Qt.AlignTop
                    icon: "caret-right"
                    weight: VeltoIconWeight.Bold
                    size: 11
                    foreground: Theme.tertiary
                }
            }
            SparklineBars {
                objectName: "projectSparkline"
                Layout.fillWidth: true
                Layout.preferredHeight: 22
                model: card.sparkline
                color: card.projectColor
            }
            HorizontalBar {
                objectName: "budgetBar"
                visible: card.showsBudget
                Layout.fillWidth: true
                implicitHeight: 7
                barHeight: 7
                barOpacity: 0.75
                fraction: card.budgetFraction
                color: card.isOverBudget ? Theme.red : card.projectColor
            }
        }
    }

    Menu {
        id: menu
        objectName: "projectMenu"
        MenuItem {
            text: qsTr("Edit")
            onTriggered: card.screen.editProject(card.projectId)
        }
        MenuItem {
            objectName: "archiveProjectItem"
            text: card.isArchived ? qsTr("Unarchive") : qsTr("Archive")
            onTriggered: card.screen.toggleProjectArchived(card.projectId)
        }
    }
}
