import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// One client of the list: colour dot, name (with the Archived badge), project and task chips and
// its 18-day sparkline. A click selects it; owners and admins get its menu by right click, the
// menu key or Shift+F10.
AbstractButton {
    id: row

    required property ClientsViewModel screen
    required property int index
    required property string clientId
    required property string name
    required property string colorHex
    required property bool isArchived
    required property bool isSelected
    required property string projectChip
    required property string taskChip
    required property string extraChip
    required property bool extraChipWarns
    required property bool canDelete
    required property BarChartModel sparkline

    objectName: "clientRow"
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: card.implicitHeight + 8
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: name
    onClicked: screen.selectClient(clientId)

    function openMenu() {
        if (!row.screen.canManage)
            return;
        menu.wanted = true;
        menu.item.popup(row, 24, row.height / 2);
    }

    Keys.onMenuPressed: openMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            row.openMenu();
            event.accepted = true;
        } else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return) {
            row.clicked();
            event.accepted = true;
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.openMenu()
    }

    background: null
    contentItem: Item {
        Rectangle {
            id: card
            x: 8
            y: 4
            width: parent.width - 16
            implicitHeight: Math.max(78, column.implicitHeight + 22)
            height: implicitHeight
            radius: Theme.cardRadius
            color: row.isSelected ? Qt.alpha(Theme.accent, 0.12)
                                  : (row.hovered ? Qt.alpha(Theme.primary, 0.035) : Qt.alpha(Theme.controlBackground, 0.32))
            border.width: 1
            border.color: row.isSelected ? Qt.alpha(Theme.accent, 0.45) : ChartStyle.separator(0.22)

            FocusRing {
                visible: row.visualFocus
                controlRadius: Theme.cardRadius
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 11
                anchors.bottomMargin: 11
                spacing: 9

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        objectName: "clientDot"
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: Theme.smallRadius
                        color: HexColor.fromHex(row.colorHex)
                    }
                    PlainText {
                        objectName: "clientName"
                        Layout.fillWidth: true
                        text: row.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.subheadlineSize
                        font.weight: row.isSelected ? Font.DemiBold : Font.Medium
                        color: row.isArchived ? Theme.secondary : Theme.primary
                    }
                    ClientChip {
                        objectName: "archivedBadge"
                        visible: row.isArchived
                        text: qsTr("Archived")
                        fontSize: Theme.footnoteSize
                    }
                    VeltoPhIcon {
                        icon: "caret-right"
                        weight: VeltoIconWeight.Bold
                        size: 10
                        foreground: Theme.tertiary
                    }
                }
                RowLayout {
                    spacing: 8
                    ClientChip { objectName: "projectChip"; text: row.projectChip }
                    ClientChip { objectName: "taskChip"; text: row.taskChip }
                    ClientChip {
                        objectName: "extraChip"
                        visible: row.extraChip.length > 0
                        text: row.extraChip
                        warns: row.extraChipWarns
                    }
                }
                SparklineBars {
                    objectName: "clientSparkline"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 16
                    model: row.sparkline
                    color: Theme.secondary
                }
            }
        }
    }

    // Made the first time it opens, then kept: a row that is only shown makes no menu.
    PopupLoader {
        id: menu
        sourceComponent: Menu {
            objectName: "clientMenu"
            MenuItem {
                objectName: "editClientItem"
                text: qsTr("Edit")
                onTriggered: row.screen.editClient(row.clientId)
            }
            MenuItem {
                objectName: "archiveClientItem"
                text: row.isArchived ? qsTr("Unarchive") : qsTr("Archive")
                onTriggered: row.screen.toggleClientArchived(row.clientId)
            }
            MenuSeparator {
                visible: row.canDelete
                height: visible ? implicitHeight : 0
            }
            MenuItem {
                objectName: "deleteClientItem"
                text: qsTr("Delete…")
                visible: row.canDelete
                height: visible ? implicitHeight : 0
                onTriggered: row.screen.requestDeleteClient(row.clientId)
            }
        }
    }
}
