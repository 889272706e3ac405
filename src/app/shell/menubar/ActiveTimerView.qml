import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.MenuBar
import Velto.Controls
import Velto.TaskCards

// The panel at the top of the popover, on the dark plum base in every appearance: the running
// entry with its clock, stop button and note; the task to resume with the last stop's clock;
// or "No timer running".
Rectangle {
    id: root

    // The ActiveTimerModel.
    required property ActiveTimerModel model

    readonly property color base: Theme.timerCard
    readonly property color taskColor: HexColor.fromHex(model.colorHex)
    readonly property color readable: HexColor.readableTextColor(model.colorHex)
    readonly property bool isRunning: model.face === ActiveTimerModel.Running
    readonly property bool isStopped: model.face === ActiveTimerModel.Stopped
    readonly property alias noteFocused: editor.activeFocus

    function white(a) { return Qt.alpha(Theme.textOnColour, a); }

    implicitWidth: 320
    implicitHeight: isRunning ? running.implicitHeight : isStopped ? stopped.implicitHeight : 36 + 28
    color: isRunning ? Qt.tint(base, Qt.alpha(taskColor, 0.12)) : base

    // The editor reloads when another entry runs, and gives up the focus.
    Connections {
        target: root.model
        function onNoteTextChanged() {
            if (editor.text !== root.model.noteText) {
                editor.loading = true;
                editor.text = root.model.noteText;
                editor.loading = false;
            }
        }
    }
    property string shownNoteEntry: model.noteEntryId
    onShownNoteEntryChanged: editor.focus = false

    ColumnLayout {
        id: running
        objectName: "runningPanel"
        visible: root.isRunning
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            spacing: 14
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            Layout.bottomMargin: 6
            TaskCardRoundButton {
                objectName: "stopButton"
                glyphName: "pause"
                fill: root.taskColor
                glyph: root.readable
                toolTipText: qsTr("Stop timer")
                onClicked: root.model.stop()
            }
            PlainText {
                objectName: "runningClock"
                text: root.model.clockText
                font.pixelSize: Theme.clockSize
                // Steps down rather than be cut where the column is narrow or the hours many.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 20
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                font.weight: Font.DemiBold
                color: Theme.textOnColour
            }
            Item { Layout.fillWidth: true }
        }
        PlainText {
            objectName: "runningTaskName"
            text: root.model.taskName
            textFormat: Text.PlainText
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            color: Theme.textOnColour
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }
        PlainText {
            text: root.model.contextLine
            textFormat: Text.PlainText
            font.pixelSize: Theme.captionSize
            color: root.white(0.4)
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            // An empty line keeps the gap of the same height.
            Layout.preferredHeight: text.length > 0 ? implicitHeight : 0
            Layout.bottomMargin: 14
        }

        Item {
            objectName: "noteRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            implicitHeight: Math.max(32, noteContent.implicitHeight)

            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: editor.forceActiveFocus()
            }

            RowLayout {
                id: noteContent
                anchors.fill: parent
                spacing: 10
                Column {
                    Layout.preferredWidth: 34
                    Layout.alignment: Qt.AlignTop
                    spacing: 1
                    PlainText {
                        anchors.right: parent.right
                        text: qsTr("NOW")
                        font.pixelSize: Theme.miniSize
                        font.weight: Font.Medium
                        color: root.white(0.5)
                    }
                    PlainText {
                        objectName: "startTime"
                        anchors.right: parent.right
                        text: root.model.startTimeText
                        font.pixelSize: Theme.miniSize
                        color: root.white(0.4)
                    }
                }
                Rectangle {
                    Layout.preferredWidth: 2
                    Layout.fillHeight: true
                    Layout.minimumHeight: 32
                    radius: width / 2
                    color: root.taskColor
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    PlainText {
                        objectName: "notePlaceholder"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: editor.text.length === 0 && !editor.activeFocus
                        text: qsTr("Add notes…")
                        font.pixelSize: Theme.bodySize
                        color: root.white(0.35)
                    }
                    TextEdit {
                        id: editor
                        objectName: "noteEditor"
                        property bool loading: false
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: Math.min(implicitHeight, 3 * lineMetrics.height)
                        clip: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: Theme.bodySize
                        color: root.white(0.85)
                        selectionColor: root.taskColor
                        selectedTextColor: root.readable
                        cursorDelegate: Rectangle {
                            width: 1
                            color: root.taskColor
                            visible: editor.activeFocus
                        }
                        Component.onCompleted: { loading = true; text = root.model.noteText; loading = false; }
                        onTextChanged: if (!loading) root.model.editNote(text)
                        FontMetrics { id: lineMetrics; font: editor.font }
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: stopped
        objectName: "stoppedPanel"
        visible: root.isStopped
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            spacing: 14
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            Layout.bottomMargin: 6
            TaskCardRoundButton {
                objectName: "resumeButton"
                glyphName: "play"
                glyphOffset: 1.5
                fill: root.taskColor
                glyph: root.readable
                toolTipText: qsTr("Resume %1").arg(root.model.taskName)
                onClicked: root.model.resume()
            }
            PlainText {
                objectName: "stoppedClock"
                text: root.model.clockText
                font.pixelSize: Theme.clockSize
                // Steps down rather than be cut where the column is narrow or the hours many.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 20
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                font.weight: Font.DemiBold
                color: Theme.textOnColour
            }
            Item { Layout.fillWidth: true }
        }
        PlainText {
            objectName: "stoppedTaskName"
            text: root.model.taskName
            textFormat: Text.PlainText
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            color: root.white(0.75)
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }
        PlainText {
            text: root.model.contextLine
            textFormat: Text.PlainText
            font.pixelSize: Theme.captionSize
            color: root.white(0.35)
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.preferredHeight: text.length > 0 ? implicitHeight : 0
            Layout.bottomMargin: 20
        }
    }

    RowLayout {
        id: idle
        objectName: "noTimerPanel"
        visible: !root.isRunning && !root.isStopped
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: 14
        spacing: 12
        Rectangle {
            width: 36
            height: 36
            radius: width / 2
            color: Qt.alpha(Theme.textOnColour, 0.55 * 0.25)
            VeltoPhIcon {
                anchors.centerIn: parent
                icon: "timer"
                weight: VeltoIconWeight.Regular
                size: 14
                foreground: root.white(0.55)
            }
        }
        PlainText {
            text: qsTr("No timer running")
            font.pixelSize: Theme.subheadlineSize
            color: root.white(0.55)
        }
        Item { Layout.fillWidth: true }
    }
}
