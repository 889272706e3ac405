import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.AISettings

// The AI tab's sections: generation defaults, the export format, the report schedule and the report
// notifications, each a card under its title. Every control stores its choice at once. The app puts
// them on the settings window's tab page.
ColumnLayout {
    id: tab

    required property AISettingsTabModel ai

    spacing: 20

    component RowSwitch: Switch {
        property string help: ""
        tint: Theme.secondary
        ToolTip.visible: hovered && help.length > 0
        ToolTip.delay: 600
        ToolTip.text: help
    }
    // Shows the stored choice again after each pick, so a refused or changed value never drifts.
    component RowPicker: ComboBox {
        id: rowPicker
        required property int selectedIndex
        property string help: ""
        signal chosen(int index)
        implicitWidth: 150
        currentIndex: rowPicker.selectedIndex
        onActivated: (index) => {
            rowPicker.chosen(index);
            rowPicker.currentIndex = Qt.binding(() => rowPicker.selectedIndex);
        }
        ToolTip.visible: hovered && help.length > 0
        ToolTip.delay: 600
        ToolTip.text: help
    }

    SettingsSectionHeader { title: "Generation Defaults" }
    SettingsCardModifier {
        padding: 12
        ColumnLayout {
            objectName: "detailLevelGroup"
            Layout.fillWidth: true
            spacing: 8
            Accessible.role: Accessible.Grouping
            Accessible.name: "Report detail level"
            AISettingsRow {
                title: "Report Detail Level"
                description: "Controls how much explanation is included by default"
            }
            ButtonGroup { id: detailGroup }
            Repeater {
                model: tab.ai.detailLevels
                delegate: DetailLevelOption {
                    required property int index
                    required property var modelData
                    objectName: "detailLevel_" + modelData.title
                    title: modelData.title
                    caption: modelData.caption
                    checked: tab.ai.detailLevelIndex === index
                    ButtonGroup.group: detailGroup
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Choose the default level of detail for generated reports"
                    onClicked: tab.ai.chooseDetailLevel(index)
                }
            }
        }
        SettingsCardDivider { gap: 12 }
        AISettingsRow {
            title: "Privacy Mode"
            description: "Exclude time entry descriptions from AI analysis by default"
            RowSwitch {
                objectName: "privacySwitch"
                checked: tab.ai.privacyMode
                help: "VAL-OPT-012: Enable privacy mode by default"
                Accessible.name: "Default privacy mode"
                onToggled: tab.ai.privacyMode = checked
            }
        }
        SettingsCardDivider { gap: 12 }
        AISettingsRow {
            title: "Deep Analysis"
            description: "Enable detailed pattern recognition by default"
            RowSwitch {
                objectName: "deepAnalysisSwitch"
                checked: tab.ai.deepAnalysis
                Accessible.name: "Deep Analysis"
                onToggled: tab.ai.deepAnalysis = checked
            }
        }
        SettingsCardDivider { gap: 12 }
        AISettingsRow {
            title: "Hide Financial Data"
            description: "Remove rates, revenue, and billing figures from AI analysis by default"
            RowSwitch {
                objectName: "hideFinancialsSwitch"
                checked: tab.ai.hideFinancials
                Accessible.name: "Hide Financial Data"
                onToggled: tab.ai.hideFinancials = checked
            }
        }
    }

    SettingsSectionHeader { title: "Display" }
    SettingsCardModifier {
        padding: 12
        AISettingsRow {
            title: "Default Export Format"
            description: "Automatically selected when exporting reports"
            RowPicker {
                objectName: "exportFormatPicker"
                model: tab.ai.exportFormats
                selectedIndex: tab.ai.exportFormatIndex
                help: "Choose the default format for report exports"
                Accessible.name: "Default export format"
                onChosen: (index) => tab.ai.chooseExportFormat(index)
            }
        }
    }

    SettingsSectionHeader { title: "Auto-Report Schedule" }
    SettingsCardModifier {
        padding: 12
        AISettingsRow {
            title: "Schedule"
            description: "Automatically generate reports on a schedule"
            RowPicker {
                objectName: "schedulePicker"
                model: tab.ai.schedules
                selectedIndex: tab.ai.scheduleIndex
                help: "Set up automatic report generation schedule"
                Accessible.name: "Auto-report schedule"
                onChosen: (index) => tab.ai.chooseSchedule(index)
            }
        }
        ColumnLayout {
            objectName: "scheduleDetails"
            Layout.fillWidth: true
            visible: tab.ai.showScheduleDetails
            spacing: 12
            SettingsCardDivider { Layout.topMargin: 12 }
            AISettingsRow {
                objectName: "dayRow"
                visible: tab.ai.showDayPicker
                title: "Day of Week"
                RowPicker {
                    objectName: "dayPicker"
                    model: tab.ai.dayTitles
                    selectedIndex: tab.ai.dayIndex
                    Accessible.name: "Day of week for auto-report"
                    onChosen: (index) => tab.ai.chooseDay(index)
                }
            }
            AISettingsRow {
                title: "Time"
                RowPicker {
                    objectName: "hourPicker"
                    model: tab.ai.hourTitles
                    selectedIndex: tab.ai.hourIndex
                    Accessible.name: "Time for auto-report generation"
                    onChosen: (index) => tab.ai.chooseHour(index)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                VeltoPhIcon {
                    icon: "info"
                    weight: VeltoIconWeight.Regular
                    size: 12
                    foreground: Theme.secondary
                }
                PlainText {
                    objectName: "scheduleNote"
                    Layout.fillWidth: true
                    text: "Scheduled reports aren't generated in this version of Velto; the schedule is kept."
                    wrapMode: Text.Wrap
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
            }
        }
    }

    SettingsSectionHeader { title: "Notifications" }
    SettingsCardModifier {
        padding: 12
        Repeater {
            model: [
                { key: "notifyOnCompletion", title: "Report Completion",
                  description: "Notify when an AI report finishes generating",
                  help: "Show a notification when report generation completes",
                  label: "Notify on report completion" },
                { key: "notifyOnError", title: "Generation Errors",
                  description: "Notify when report generation fails",
                  help: "Show a notification when report generation encounters an error",
                  label: "Notify on generation errors" },
                { key: "showDockBadge", title: "Dock Badge Progress",
                  description: "Show generation progress (1/3, 2/3) in the dock icon",
                  help: "Show progress fraction in the dock badge during generation (VAL-UI-051)",
                  label: "Show dock badge progress" },
                { key: "notifySound", title: "Play Sound",
                  description: "Play a sound when notifications appear",
                  help: "Play a notification sound on report completion or error",
                  label: "Play notification sound" },
                { key: "notifyBackground", title: "Background Notifications",
                  description: "Send system notifications when app is in the background",
                  help: "Send system notifications even when the app is not in the foreground",
                  label: "Enable background notifications" }
            ]
            delegate: ColumnLayout {
                id: notificationRow
                required property int index
                required property var modelData
                Layout.fillWidth: true
                spacing: 0
                SettingsCardDivider { visible: notificationRow.index > 0; gap: 12 }
                AISettingsRow {
                    title: notificationRow.modelData.title
                    description: notificationRow.modelData.description
                    RowSwitch {
                        objectName: notificationRow.modelData.key + "Switch"
                        checked: tab.ai[notificationRow.modelData.key]
                        help: notificationRow.modelData.help
                        Accessible.name: notificationRow.modelData.label
                        onToggled: tab.ai[notificationRow.modelData.key] = checked
                    }
                }
            }
        }
    }
}
