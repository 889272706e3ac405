import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// Tracks one meeting: a timer on an existing or a new task, or a finished entry over its time.
// Escape cancels; Return runs the primary action while the choice can be submitted.
FocusScope {
    id: sheet

    required property QtObject model

    implicitWidth: 540
    implicitHeight: column.implicitHeight + 40
    Keys.onEscapePressed: sheet.model.cancel()
    Keys.onReturnPressed: if (sheet.model.canSubmit) sheet.model.submitPrimary()
    Keys.onEnterPressed: if (sheet.model.canSubmit) sheet.model.submitPrimary()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 34
                implicitHeight: 34
                radius: Theme.cardRadius
                color: Qt.alpha(Theme.blue, 0.1)
                VeltoPhIcon {
                    anchors.centerIn: parent
                    icon: sheet.model.headerIcon
                    weight: VeltoIconWeight.Bold
                    size: 24
                    foreground: Theme.blue
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                PlainText {
                    text: sheet.model.heading
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                PlainText {
                    Layout.fillWidth: true
                    text: sheet.model.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                PlainText {
                    text: sheet.model.timeRangeText
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
            }
        }

        Rectangle {
            objectName: "runningWarning"
            visible: sheet.model.isTimerRunning
            Layout.fillWidth: true
            implicitHeight: warningRow.implicitHeight + 16
            radius: Theme.cardRadius
            color: Qt.alpha(Theme.orange, 0.1)
            RowLayout {
                id: warningRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                VeltoPhIcon {
                    icon: "arrow-clockwise"
                    weight: VeltoIconWeight.Regular
                    size: 16
                    foreground: Theme.orange
                }
                PlainText {
                    Layout.fillWidth: true
                    text: sheet.model.warningText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
            }
        }

        // The segmented choice between the two modes; each keeps what was typed in it.
        Rectangle {
            objectName: "modePicker"
            Layout.fillWidth: true
            implicitHeight: 28
            radius: Theme.rowRadius
            color: Qt.alpha(Theme.primary, 0.07)
            Accessible.name: "Tracking choice"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 2
                spacing: 2
                Repeater {
                    model: ["Existing task", "New task"]
                    delegate: AbstractButton {
                        id: segment
                        required property int index
                        required property string modelData
                        readonly property bool chosen: (index === 1) === sheet.model.newTaskMode
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        focusPolicy: Qt.StrongFocus
                        text: modelData
                        onClicked: sheet.model.newTaskMode = index === 1
                        Keys.onSpacePressed: clicked()
                        background: Rectangle {
                            radius: Theme.radius
                            color: segment.chosen ? Theme.controlBackground : "transparent"
                            border.width: segment.activeFocus ? 2 : 0
                            border.color: HexColor.fromHex(AppAccentSetting.appAccentColorHex)
                        }
                        contentItem: PlainText {
                            text: segment.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Theme.calloutSize
                            font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                            color: Theme.primary
                        }
                    }
                }
            }
        }

        ColumnLayout {
            visible: !sheet.model.newTaskMode
            spacing: 6
            Layout.fillWidth: true
            PlainText {
                text: "Choose the task to track"
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
            TextField {
                objectName: "taskSearch"
                Layout.fillWidth: true
                placeholderText: "Search tasks, projects, or clients"
                text: sheet.model.tasks.search
                onTextEdited: sheet.model.tasks.search = text
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 190)
                clip: true
                spacing: 6
                model: sheet.model.tasks
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: CalendarTaskOptionRow {
                    required property string taskId
                    width: ListView.view.width
                    onClicked: sheet.model.chooseTask(taskId)
                }
            }
        }

        ColumnLayout {
            visible: sheet.model.newTaskMode
            spacing: 10
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                PlainText {
                    text: "Task name"
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                }
                TextField {
                    objectName: "taskName"
                    Layout.fillWidth: true
                    placeholderText: "Task name"
                    text: sheet.model.taskName
                    onTextEdited: sheet.model.taskName = text
                }
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                PlainText {
                    text: "Project"
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                }
                ComboBox {
                    Layout.fillWidth: true
                    Accessible.name: "Project"
                    model: sheet.model.projectLabels
                    currentIndex: sheet.model.projectIndex
                    onActivated: (index) => sheet.model.projectIndex = index
                }
                PlainText {
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: sheet.model.matchedProjectText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.footnoteSize
                    color: Theme.secondary
                }
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            PlainText {
                text: "Timer note"
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
            TextArea {
                objectName: "note"
                Layout.fillWidth: true
                Layout.minimumHeight: 44
                Layout.maximumHeight: 76
                placeholderText: "Calendar note"
                wrapMode: TextEdit.Wrap
                text: sheet.model.note
                onTextChanged: if (text !== sheet.model.note) sheet.model.note = text
                background: Rectangle {
                    radius: Theme.radius
                    color: Theme.controlBackground
                    border.color: Qt.alpha(Theme.primary, 0.18)
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            RoomyNeutralButtonStyle {
                objectName: "cancel"
                text: "Cancel"
                onClicked: sheet.model.cancel()
            }
            Item { Layout.fillWidth: true }
            RoomyNeutralButtonStyle {
                objectName: "addScheduledEntry"
                text: "Add scheduled entry"
                enabled: sheet.model.canSubmit
                onClicked: sheet.model.addScheduledEntry()
            }
            AccentReadableProminentButtonStyle {
                objectName: "primary"
                text: sheet.model.primaryButtonTitle
                enabled: sheet.model.canSubmit
                onClicked: sheet.model.submitPrimary()
            }
        }
    }
}
