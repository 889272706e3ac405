import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.ReportSheet

// The "Report Type" cards (Team for the owner only) and the "Date Range" chips, with the custom
// range's day fields and its own messages.
ColumnLayout {
    id: root

    required property ReportGenerationSheetModel model

    spacing: 20

    readonly property var reportTypes: [
        { raw: "workspace", title: "Team", icon: "buildings", description: "Analyze team time entries across the workspace" },
        { raw: "user", title: "Personal", icon: "user", description: "Analyze your personal time entries and productivity" }
    ]
    readonly property var presetRows: [
        { icon: "calendar-dots", presets: [
            { raw: "thisWeek", title: "This Week", icon: "calendar-dots" },
            { raw: "previousWeek", title: "Previous Week", icon: "arrow-counter-clockwise" },
            { raw: "compareWeeks", title: "This vs Previous Week", icon: "arrows-left-right" } ] },
        { icon: "calendar-blank", presets: [
            { raw: "thisMonth", title: "This Month", icon: "calendar-blank" },
            { raw: "previousMonth", title: "Previous Month", icon: "arrow-counter-clockwise" },
            { raw: "compareMonths", title: "This vs Previous Month", icon: "arrows-left-right" } ] },
        { icon: "sliders-horizontal", presets: [ { raw: "custom", title: "Custom", icon: "sliders-horizontal" } ] }
    ]

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        ReportSheetSectionTitle { text: "Report Type" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: root.reportTypes
                delegate: ReportSheetPressable {
                    id: card
                    required property var modelData
                    readonly property bool selected: root.model.reportType === modelData.raw
                    readonly property bool allowed: modelData.raw !== "workspace" || root.model.teamAllowed
                    objectName: "reportTypeCard-" + modelData.raw
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    text: modelData.title
                    // Dimmed rather than disabled, so the pointer still finds why.
                    opacity: allowed ? 1 : 0.5
                    activeFocusOnTab: allowed
                    focusPolicy: allowed ? Qt.StrongFocus : Qt.NoFocus
                    Accessible.description: help
                    help: allowed ? "" : "Requires account owner role"
                    onClicked: if (allowed) root.model.selectReportType(modelData.raw)
                    implicitHeight: cardColumn.implicitHeight + 24
                    background: Rectangle {
                        radius: Theme.rowRadius
                        color: card.selected ? Qt.alpha(Theme.accent, 0.1) : Theme.controlBackground
                        border.width: card.selected ? 2 : 1
                        border.color: card.selected ? Theme.accent : Theme.separator
                    }
                    contentItem: Item {
                        ColumnLayout {
                            id: cardColumn
                            x: 12
                            y: 12
                            width: card.width - 24
                            spacing: 6
                            RowLayout {
                                spacing: 6
                                VeltoPhIcon { icon: card.modelData.icon; weight: VeltoIconWeight.Regular; size: 14; foreground: Theme.primary }
                                PlainText {
                                    text: card.modelData.title
                                    font.pixelSize: Theme.calloutSize
                                    font.weight: card.selected ? Font.DemiBold : Font.Normal
                                }
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: card.modelData.description
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: Theme.secondary
                                font.pixelSize: Theme.captionSize
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        ReportSheetSectionTitle { text: "Date Range" }
        Repeater {
            model: root.presetRows
            // A row and its chips give up a little of their padding where the fonts run wider than
            // the sheet, so the row keeps the sheet's margins and no title is cut.
            delegate: RowLayout {
                id: presetRow
                required property var modelData
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                spacing: 8
                Item {
                    implicitWidth: 20
                    implicitHeight: 13
                    VeltoPhIcon { anchors.centerIn: parent; icon: presetRow.modelData.icon; weight: VeltoIconWeight.Regular; size: 13; foreground: Theme.secondary }
                }
                Repeater {
                    model: presetRow.modelData.presets
                    delegate: ReportSheetPressable {
                        id: chip
                        required property var modelData
                        readonly property bool selected: root.model.datePreset === modelData.raw
                        objectName: "datePresetChip-" + modelData.raw
                        text: modelData.title
                        ringRadius: Theme.radius
                        help: modelData.title
                        onClicked: root.model.selectDatePreset(modelData.raw)
                        implicitWidth: chipRow.implicitWidth + 20
                        implicitHeight: chipRow.implicitHeight + 12
                        Layout.fillWidth: true
                        Layout.minimumWidth: chipRow.implicitWidth + 12
                        Layout.maximumWidth: implicitWidth
                        background: Rectangle {
                            radius: Theme.radius
                            color: chip.selected ? Qt.alpha(Theme.accent, 0.12) : "transparent"
                            border.width: chip.selected ? 1.5 : Theme.hairlineWidth
                            border.color: chip.selected ? Theme.accent : Theme.separator
                        }
                        contentItem: Item {
                            RowLayout {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                VeltoPhIcon { icon: chip.modelData.icon; weight: VeltoIconWeight.Regular; size: 11; foreground: Theme.primary }
                                PlainText {
                                    text: chip.modelData.title
                                    font.pixelSize: Theme.calloutSize
                                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "customDateFields"
            visible: root.model.datePreset === "custom"
            Layout.topMargin: 4
            spacing: 12
            ColumnLayout {
                spacing: 4
                PlainText { text: "Start Date"; color: Theme.secondary; font.pixelSize: Theme.captionSize }
                DateField {
                    objectName: "customStartField"
                    implicitWidth: 184
                    value: root.model.customStartDate
                    onPicked: value => root.model.pickCustomStart(value)
                }
            }
            ColumnLayout {
                spacing: 4
                PlainText { text: "End Date"; color: Theme.secondary; font.pixelSize: Theme.captionSize }
                DateField {
                    objectName: "customEndField"
                    implicitWidth: 184
                    value: root.model.customEndDate
                    minimumDate: root.model.customStartDate
                    onPicked: value => root.model.pickCustomEnd(value)
                }
            }
        }
        Repeater {
            model: root.model.customRangeMessages
            delegate: PlainText {
                required property string modelData
                objectName: "customRangeMessage"
                Layout.topMargin: 2
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: modelData
                color: Theme.error
                font.pixelSize: Theme.captionSize
            }
        }
    }
}
