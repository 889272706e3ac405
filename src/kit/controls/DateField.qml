import QtQuick
import Velto.Controls
import QtQuick.Controls as C
import QtQuick.Layouts
import QtQuick.Templates as T

// A day typed into a kit field ("2026-12-17", "today", the locale's short date) or picked from
// the month under its calendar button. `value` is the date and time it edits; the time of day is
// kept. Text that does not read is marked and put back when the field loses the focus.
TextField {
    id: field

    required property date value
    readonly property bool readable: !isNaN(DateTimeFieldText.withDateText(value, text).getTime())
    readonly property string errorText: invalid ? qsTr("Enter a date such as 2026-03-14.") : ""
    property date maximumDate: new Date(8640000000000000)
    /// Days before this one's day are not offered.
    property date minimumDate: new Date(-8640000000000000)

    signal picked(date value)

    function beforeMinimum(day) {
        const first = new Date(field.minimumDate.getFullYear(), field.minimumDate.getMonth(), field.minimumDate.getDate());
        return day.getTime() < first.getTime();
    }

    function commit() {
        const next = DateTimeFieldText.withDateText(field.value, field.text);
        if (isNaN(next.getTime()))
            return false;
        if (next.getTime() !== field.value.getTime())
            field.picked(next);
        field.text = Qt.binding(() => DateTimeFieldText.dateText(field.value));
        return true;
    }

    implicitWidth: 150
    rightPadding: 30
    invalid: !readable
    text: DateTimeFieldText.dateText(value)
    onAccepted: commit()
    onActiveFocusChanged: {
        if (!activeFocus && !calendar.visible && !commit())
            text = Qt.binding(() => DateTimeFieldText.dateText(field.value));
    }

    T.AbstractButton {
        id: calendarButton
        objectName: "calendarButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        focusPolicy: Qt.NoFocus
        onClicked: calendar.opened ? calendar.close() : calendar.open()
        contentItem: VeltoPhIcon {
            icon: "calendar-blank"
            weight: VeltoIconWeight.Regular
            size: 14
            foreground: Theme.secondary
        }
        background: Rectangle {
            radius: Theme.smallRadius
            color: calendarButton.down ? Theme.softFillPressed : "transparent"
        }
    }

    T.Popup {
        id: calendar
        objectName: "calendarPopup"

        property int month: field.value.getMonth()
        property int year: field.value.getFullYear()

        y: field.height + 4
        padding: 10
        onAboutToShow: {
            month = field.value.getMonth();
            year = field.value.getFullYear();
        }

        background: Rectangle {
            radius: Theme.rowRadius
            color: Theme.popupBackground
            border.width: 1
            border.color: Theme.border
        }
        contentItem: ColumnLayout {
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Button {
                    flat: true
                    iconName: "caret-left"
                    onClicked: {
                        if (calendar.month === 0) { calendar.month = 11; calendar.year -= 1; }
                        else calendar.month -= 1;
                    }
                }
                PlainText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: grid.title
                    font.weight: Font.DemiBold
                }
                Button {
                    flat: true
                    iconName: "caret-right"
                    onClicked: {
                        if (calendar.month === 11) { calendar.month = 0; calendar.year += 1; }
                        else calendar.month += 1;
                    }
                }
            }
            C.DayOfWeekRow {
                Layout.fillWidth: true
                delegate: PlainText {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
            }
            C.MonthGrid {
                id: grid
                objectName: "monthGrid"
                Layout.fillWidth: true
                month: calendar.month
                year: calendar.year
                spacing: 2
                delegate: Rectangle {
                    id: day
                    required property var model
                    readonly property bool chosen: model.year === field.value.getFullYear()
                                                   && model.month === field.value.getMonth()
                                                   && model.day === field.value.getDate()
                    readonly property bool allowed: model.date.getTime() <= field.maximumDate.getTime()
                                                    && !field.beforeMinimum(model.date)
                    implicitWidth: 28
                    implicitHeight: 24
                    radius: Theme.smallRadius
                    color: chosen ? Theme.accent : "transparent"
                    opacity: model.month === grid.month ? (allowed ? 1 : 0.35) : 0.35
                    PlainText {
                        anchors.centerIn: parent
                        text: day.model.day
                        color: day.chosen ? Theme.textOnAccent : Theme.primary
                        font.weight: day.model.today ? Font.Bold : Font.Normal
                    }
                }
                onClicked: date => {
                    if (date.getTime() > field.maximumDate.getTime() || field.beforeMinimum(date))
                        return;
                    const next = DateTimeFieldText.withDay(field.value, date.getFullYear(), date.getMonth(), date.getDate());
                    calendar.close();
                    if (next.getTime() !== field.value.getTime())
                        field.picked(next);
                }
            }
        }
    }
}
