import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components
import Velto.Sheets

// The new-time-entry sheet, 420 × 560: a task, a start and an end, a note and the billable flag.
// Escape cancels; Ctrl+Return adds the entry while "Add Entry" is enabled.
Rectangle {
    id: root

    required property NewTimeEntrySheetModel model
    readonly property color separator: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g,
                                                AppColorScheme.primary.b, 0.18)
    readonly property color tertiary: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g,
                                               AppColorScheme.primary.b, 0.4)

    objectName: "newTimeEntrySheet"
    width: 420
    height: 560
    implicitWidth: 420
    implicitHeight: 560
    color: AppColorScheme.window
    radius: 12
    focus: true

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: root.model.addEntry()
    }
    Keys.onEscapePressed: root.model.cancel()

    component SectionLabel: VeltoLabel {
        weight: VeltoIconWeight.Regular
        size: 16
        color: AppColorScheme.secondary
        font.pixelSize: 12
        font.weight: Font.Medium
    }

    // A mask that is not filled in never finishes editing: leaving the field commits it anyway, so
    // unreadable text is reported instead of left on screen over the last readable time.
    component DateTimeField: SheetTextField {
        required property string value
        signal picked(string text)
        signal typed(string text)
        text: value
        inputMask: "9999-99-99 99:99"
        font.pixelSize: 12
        implicitWidth: 140
        onTextEdited: typed(text)
        onEditingFinished: picked(text)
        onActiveFocusChanged: if (!activeFocus && !acceptableInput) picked(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text {
                text: "New Time Entry"
                font.pixelSize: 13
                font.weight: Font.Bold
                color: AppColorScheme.primary
            }
            Item { Layout.fillWidth: true }
            NeutralBorderedButtonStyle {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: root.model.cancel()
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.separator }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: 20

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 6
                    SectionLabel { title: "Task"; icon: "tag" }
                    SheetComboBox {
                        id: taskPicker
                        objectName: "taskPicker"
                        Layout.fillWidth: true
                        readonly property var rows: [{ id: "", name: "Select a task…", colorHex: "" }]
                                                    .concat(root.model.tasks)
                        model: rows
                        textRole: "name"
                        valueRole: "id"
                        currentIndex: Math.max(0, indexOfValue(root.model.selectedTaskId))
                        onActivated: root.model.selectedTaskId = currentValue
                        delegate: ItemDelegate {
                            required property var modelData
                            required property int index
                            width: taskPicker.width
                            contentItem: RowLayout {
                                spacing: 6
                                Rectangle {
                                    visible: modelData.colorHex.length > 0
                                    Layout.preferredWidth: 8
                                    Layout.preferredHeight: 8
                                    radius: 4
                                    color: HexColor.fromHex(modelData.colorHex)
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData.name
                                    color: AppColorScheme.primary
                                    font.pixelSize: 13
                                    elide: Text.ElideRight
                                }
                            }
                        }
                        Component.onCompleted: root.model.chooseDefaultTask()
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 8
                    SectionLabel { title: "Time Range"; icon: "clock" }
                    RowLayout {
                        spacing: 12
                        ColumnLayout {
                            spacing: 4
                            Text { text: "Start"; font.pixelSize: 11; color: root.tertiary }
                            DateTimeField {
                                objectName: "startField"
                                value: root.model.startedAtText
                                onPicked: (text) => root.model.setStartedAtText(text)
                                onTyped: (text) => root.model.typeStartedAtText(text)
                            }
                        }
                        VeltoPhIcon {
                            Layout.topMargin: 18
                            icon: "arrow-right"
                            weight: VeltoIconWeight.Regular
                            size: 16
                            foreground: root.tertiary
                        }
                        ColumnLayout {
                            spacing: 4
                            Text { text: "End"; font.pixelSize: 11; color: root.tertiary }
                            DateTimeField {
                                objectName: "endField"
                                value: root.model.endedAtText
                                onPicked: (text) => root.model.setEndedAtText(text)
                                onTyped: (text) => root.model.typeEndedAtText(text)
                            }
                        }
                    }
                    Text {
                        objectName: "unreadableTimeText"
                        visible: text.length > 0
                        text: root.model.timeTextMessage
                        font.pixelSize: 11
                        color: "#FF3B30"
                    }
                    Text {
                        objectName: "invalidRangeText"
                        visible: !root.model.isRangeValid
                        text: "End time must be after start time."
                        font.pixelSize: 11
                        color: "#FF3B30"
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 6
                    SectionLabel { title: "Note"; icon: "file-text" }
                    TextArea {
                        objectName: "noteField"
                        color: AppColorScheme.primary
                        placeholderTextColor: AppColorScheme.secondary
                        background: Rectangle {
                            radius: 5
                            color: AppColorScheme.controlBackground
                            border.width: 0.5
                            border.color: root.separator
                        }
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(2, Math.min(4, lineCount)) * 18 + 12
                        placeholderText: "Optional note…"
                        text: root.model.note
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 13
                        onTextChanged: if (text !== root.model.note) root.model.note = text
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 16
                    spacing: 8
                    SectionLabel { title: "Billing"; icon: "currency-dollar" }
                    CheckBox {
                        objectName: "billableToggle"
                        palette.windowText: AppColorScheme.primary
                        palette.base: AppColorScheme.controlBackground
                        palette.text: AppColorScheme.primary
                        text: "Billable"
                        checked: root.model.isBillable
                        onToggled: root.model.isBillable = checked
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Item { Layout.fillWidth: true }
            AccentReadableProminentButtonStyle {
                objectName: "addEntryButton"
                text: "Add Entry"
                enabled: root.model.canSave
                onClicked: root.model.addEntry()
            }
        }
    }
}
