import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// Matches a meeting to another task: a search over the candidates, and the way back to the
// automatic match when a correction is remembered.
ColumnLayout {
    id: picker

    required property QtObject tasks
    required property bool hasCorrection

    signal selected(string taskId)
    signal clearCorrection

    spacing: 10

    PlainText {
        text: "Match this meeting to"
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        color: Theme.secondary
    }
    TextField {
        id: search
        objectName: "pickerSearch"
        Layout.preferredWidth: 300
        placeholderText: "Search tasks, projects, or clients"
        text: picker.tasks.search
        focus: true
        onTextEdited: picker.tasks.search = text
    }
    ListView {
        Layout.preferredWidth: 300
        Layout.preferredHeight: 216
        clip: true
        spacing: 6
        model: picker.tasks
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: CalendarTaskOptionRow {
            required property string taskId
            width: ListView.view.width
            onClicked: picker.selected(taskId)
        }
    }
    Rectangle {
        visible: picker.hasCorrection
        Layout.fillWidth: true
        implicitHeight: 1
        color: Qt.alpha(Theme.primary, 0.12)
    }
    Button {
        visible: picker.hasCorrection
        flat: true
        text: "Use automatic match"
        font.pixelSize: Theme.captionSize
        ToolTip.visible: hovered
        ToolTip.text: "Forget the corrected task for meetings with this title"
        onClicked: picker.clearCorrection()
    }
}
