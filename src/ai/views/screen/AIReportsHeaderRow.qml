import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReportSheets
import Velto.AIReports
import Velto.Controls

// The row above the panes: Refresh, the date menu and Select; in batch mode Select All,
// Deselect All, the menu of the picked reports and Done. Centred, without a spacer.
Item {
    id: root

    required property AIReportsScreenModel model

    implicitHeight: row.implicitHeight + 16

    component HeaderButton: Button {
        id: headerButton
        property string tip
        flat: true
        font.pixelSize: Theme.calloutSize
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 600
        ToolTip.text: tip
        Keys.onReturnPressed: clicked()
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 12

        HeaderButton {
            objectName: "refreshButton"
            visible: !root.model.isBatchMode
            text: "Refresh"
            iconName: "arrow-clockwise"
            tip: "Refresh report list from server"
            Accessible.name: "Refresh reports"
            onClicked: root.model.refreshReports()
        }
        HeaderButton {
            id: dateButton
            objectName: "dateMenuButton"
            visible: !root.model.isBatchMode
            text: root.model.dateMenuLabel
            iconName: "calendar"
            tip: "Filter reports by date range"
            Accessible.name: "Date filter"
            onClicked: dateMenu.popup(dateButton, 0, dateButton.height + 4)
            Menu {
                id: dateMenu
                objectName: "dateMenu"
                Repeater {
                    model: root.model.presetTitles
                    delegate: MenuItem {
                        required property string modelData
                        text: modelData
                        Accessible.name: "Filter by: " + modelData
                        onTriggered: root.model.datePreset = modelData
                    }
                }
            }
        }
        HeaderButton {
            objectName: "selectButton"
            visible: !root.model.isBatchMode
            enabled: root.model.rows.count > 0
            text: "Select"
            iconName: "check-circle"
            tip: enabled ? "Enter batch selection mode for multiple operations (VAL-UI-044)"
                         : "No reports to select"
            Accessible.name: "Enter batch selection mode"
            onClicked: root.model.enterBatchMode()
        }
        AIReportCompareButton {
            visible: !root.model.isBatchMode
            visibleReportCount: root.model.rows.count
            onClicked: root.model.openComparison()
        }

        HeaderButton {
            objectName: "selectAllButton"
            visible: root.model.isBatchMode
            text: "Select All"
            tip: "Select all visible reports"
            Accessible.name: "Select all reports"
            onClicked: root.model.selectAllVisible()
        }
        HeaderButton {
            objectName: "deselectAllButton"
            visible: root.model.isBatchMode
            text: "Deselect All"
            tip: "Deselect all reports"
            Accessible.name: "Deselect all reports"
            onClicked: root.model.deselectAll()
        }
        HeaderButton {
            id: batchButton
            objectName: "batchMenuButton"
            visible: root.model.isBatchMode && root.model.pickedCount > 0
            text: root.model.pickedCount + " Selected"
            iconName: "check-circle"
            iconWeight: VeltoIconWeight.Fill
            Accessible.name: root.model.pickedCount + " reports selected for batch operations"
            onClicked: batchMenu.popup(batchButton, 0, batchButton.height + 4)
            AIReportsBatchMenu {
                id: batchMenu
                model: root.model
            }
        }
        HeaderButton {
            objectName: "doneButton"
            visible: root.model.isBatchMode
            text: "Done"
            tip: "Exit batch selection mode"
            Accessible.name: "Exit batch mode"
            onClicked: root.model.exitBatchMode()
        }
    }
}
