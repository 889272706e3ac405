import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Calendar tab: access to the calendars, which of them are read, the meeting switches and
// the working week.
Item {
    id: tab

    required property SettingsEnvironment environment

    CalendarSettingsModel {
        id: calendar
        objectName: "calendarModel"
        environment: tab.environment
        shown: tab.visible
    }

    component Caption: PlainText {
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
        wrapMode: Text.WordWrap
    }
    component HourPicker: ComboBox {
        property int chosen
        signal chose(int value)
        implicitWidth: 110
        textRole: "label"
        valueRole: "value"
        currentIndex: {
            for (let i = 0; i < model.length; ++i) {
                if (model[i].value === chosen)
                    return i;
            }
            return -1;
        }
        onActivated: index => chose(model[index].value)
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Calendar") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Item {
                    implicitWidth: 28
                    implicitHeight: 22
                    VeltoPhIcon {
                        objectName: "accessIcon"
                        anchors.centerIn: parent
                        icon: calendar.accessIcon
                        weight: VeltoIconWeight.Bold
                        size: 22
                        foreground: calendar.hasAccess ? Theme.greenLabel
                                                       : Theme.blue
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    PlainText {
                        objectName: "accessTitle"
                        text: calendar.accessTitle
                        font.weight: Font.DemiBold
                    }
                    Caption {
                        objectName: "accessStatus"
                        Layout.fillWidth: true
                        text: calendar.statusText
                        color: calendar.statusIsError ? Theme.error : Theme.secondary
                    }
                }
                Button {
                    objectName: "refreshButton"
                    visible: calendar.hasAccess
                    text: qsTr("Refresh")
                    onClicked: calendar.refreshEvents()
                }
                UnavailableHint {
                    visible: !calendar.hasAccess
                    reason: calendar.continueTooltip
                    Button {
                        objectName: "continueButton"
                        highlighted: true
                        enabled: calendar.canAsk && !calendar.calendar.isRequestingAccess
                        text: calendar.calendar.isRequestingAccess ? "" : qsTr("Continue")
                        implicitWidth: 96
                        onClicked: calendar.requestAccess()
                        ToolTip.visible: hovered && enabled
                        ToolTip.text: calendar.continueTooltip
                        Spinner {
                            anchors.centerIn: parent
                            visible: calendar.calendar.isRequestingAccess
                            color: Theme.textOnAccent
                        }
                    }
                }
            }
            SettingsCardDivider {
                gap: 14
                visible: calendar.hasAccess
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                visible: calendar.hasAccess
                Switch {
                    objectName: "eventsSwitch"
                    Layout.fillWidth: true
                    text: qsTr("Show upcoming meetings in the ledger")
                    checked: calendar.eventsEnabled
                    onToggled: calendar.eventsEnabled = checked
                }
                Switch {
                    objectName: "attentionSwitch"
                    Layout.fillWidth: true
                    text: qsTr("Highlight meetings when they are happening now")
                    checked: calendar.meetingAttentionEnabled
                    onToggled: calendar.meetingAttentionEnabled = checked
                }
                Switch {
                    objectName: "startAlertsSwitch"
                    Layout.fillWidth: true
                    text: qsTr("Ask to start tracking when meetings begin")
                    checked: calendar.startAlertsEnabled
                    onToggled: calendar.startAlertsEnabled = checked
                }
            }
        }

        SettingsSectionHeader {
            visible: calendar.hasAccess
            title: qsTr("Calendars")
        }
        SettingsCardModifier {
            objectName: "calendarChoiceCard"
            visible: calendar.hasAccess
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        objectName: "selectionSummary"
                        text: calendar.calendar.selectionSummary
                        font.weight: Font.DemiBold
                    }
                    Caption {
                        Layout.fillWidth: true
                        text: qsTr("Choose which calendars Velto should read for upcoming meetings.")
                    }
                }
                Button {
                    objectName: "useAllButton"
                    text: qsTr("Use all calendars")
                    enabled: calendar.calendar.hasCustomSelection
                    onClicked: calendar.useAllCalendars()
                }
            }
            Caption {
                objectName: "noCalendars"
                Layout.topMargin: 10
                visible: calendar.calendarRows.length === 0
                text: calendar.noCalendarsText
            }
            Repeater {
                model: calendar.calendarRows
                delegate: AbstractButton {
                    id: row
                    required property var modelData
                    objectName: "calendarRow_" + modelData.id
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    implicitHeight: rowContent.implicitHeight
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData.title
                    Accessible.role: Accessible.CheckBox
                    Accessible.checked: modelData.selected
                    Keys.onSpacePressed: clicked()
                    onClicked: calendar.toggleCalendar(modelData.id)
                    background: Rectangle {
                        radius: Theme.radius
                        color: "transparent"
                        border.width: row.visualFocus ? 2 : 0
                        border.color: Theme.focusRing
                    }
                    contentItem: Item {}
                    RowLayout {
                        id: rowContent
                        anchors.fill: parent
                        spacing: 10
                        VeltoPhIcon {
                            icon: row.modelData.selected ? "check-circle" : "circle"
                            weight: row.modelData.selected ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
                            size: 18
                            foreground: row.modelData.selected ? Theme.primary : Theme.secondary
                        }
                        Rectangle {
                            Layout.preferredWidth: 10
                            Layout.preferredHeight: 10
                            radius: width / 2
                            color: HexColor.fromHex(row.modelData.colorHex)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            PlainText {
                                Layout.fillWidth: true
                                text: row.modelData.title
                                elide: Text.ElideRight
                            }
                            Caption {
                                Layout.fillWidth: true
                                text: row.modelData.sourceTitle
                            }
                        }
                    }
                }
            }
        }

        SettingsSectionHeader { title: qsTr("Work Week") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                PlainText { text: qsTr("Week starts on") }
                Item { Layout.fillWidth: true }
                SegmentedPicker {
                    objectName: "weekStartPicker"
                    implicitWidth: 160
                    model: [qsTr("Sunday"), qsTr("Monday")]
                    currentIndex: calendar.weekStartDay
                    onActivated: index => calendar.weekStartDay = index
                    Accessible.name: qsTr("Week starts on")
                }
            }
            SettingsCardDivider { gap: 12 }
            Caption { text: qsTr("Work days") }
            Row {
                Layout.topMargin: 6
                spacing: 4
                Repeater {
                    model: ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"]
                    delegate: WorkDayChip {
                        required property int index
                        required property string modelData
                        objectName: "day_" + modelData
                        text: modelData
                        checked: calendar.workDays[index]
                        onClicked: calendar.setWorkDay(index, !checked)
                    }
                }
            }
            SettingsCardDivider { gap: 12 }
            Caption { text: qsTr("Typical work day") }
            PlainText {
                Layout.topMargin: 2
                text: qsTr("Used for daily progress on the tracking day strip.")
                color: Theme.tertiary
                font.pixelSize: Theme.footnoteSize
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                PlainText { text: qsTr("Starts") }
                Item { Layout.fillWidth: true }
                HourPicker {
                    objectName: "startPicker"
                    model: calendar.startChoices
                    chosen: calendar.startHour
                    onChose: value => calendar.startHour = value
                    Accessible.name: qsTr("Start")
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                PlainText { text: qsTr("Ends") }
                Item { Layout.fillWidth: true }
                HourPicker {
                    objectName: "endPicker"
                    model: calendar.endChoices
                    chosen: calendar.endHour
                    onChose: value => calendar.endHour = value
                    Accessible.name: qsTr("End")
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                PlainText { text: qsTr("Time off") }
                Item { Layout.fillWidth: true }
                HourPicker {
                    objectName: "breakPicker"
                    model: calendar.breakChoices
                    chosen: calendar.breakMinutes
                    onChose: value => calendar.breakMinutes = value
                    Accessible.name: qsTr("Time off")
                }
            }
            PlainText {
                objectName: "hoursError"
                Layout.topMargin: 8
                visible: calendar.hoursInvalid
                text: qsTr("End time must be after start time.")
                color: Theme.error
                font.pixelSize: Theme.captionSize
            }
        }
    }
}
