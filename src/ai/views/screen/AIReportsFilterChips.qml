import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// The active type and date filters, each with its clear button, and "Clear All".
Rectangle {
    id: root

    required property AIReportsScreenModel model

    implicitHeight: row.implicitHeight + 8
    color: Qt.alpha(Theme.controlBackground, 0.5)

    component ChipButton: Button {
        flat: true
        padding: 2
        leftPadding: 4
        rightPadding: 4
        font.pixelSize: Theme.captionSize
        Keys.onReturnPressed: clicked()
    }

    RowLayout {
        id: row
        x: 12
        y: 4
        width: parent.width - 24
        spacing: 4

        PlainText {
            objectName: "typeChip"
            visible: root.model.typeChipText.length > 0
            text: root.model.typeChipText
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
        ChipButton {
            objectName: "clearTypeButton"
            visible: root.model.typeChipText.length > 0
            text: "Clear Type"
            Accessible.name: "Clear type filter"
            onClicked: root.model.clearTypeFilter()
        }
        PlainText {
            visible: root.model.typeChipText.length > 0 && root.model.datePreset !== "All Time"
            text: "\u00b7"
            color: Theme.secondary
        }
        PlainText {
            objectName: "dateChip"
            visible: root.model.datePreset !== "All Time"
            text: root.model.datePreset
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
        ChipButton {
            objectName: "clearDateButton"
            visible: root.model.datePreset !== "All Time"
            text: "Clear Date"
            Accessible.name: "Clear date filter"
            onClicked: root.model.clearDateFilter()
        }
        Item { Layout.fillWidth: true }
        ChipButton {
            objectName: "clearAllButton"
            text: "Clear All"
            Accessible.name: "Clear all filters"
            onClicked: root.model.clearAllFilters()
        }
    }
}
