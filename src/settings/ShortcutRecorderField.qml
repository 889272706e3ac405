import QtQuick
import QtQuick.Controls
import Velto.Controls

// Records a global shortcut: click it (or press Space or Return on it), then type a key with
// Ctrl, Alt or Super; Escape gives up. What the owner answers to a combination (empty when taken,
// else why not) shows in `refusal`.
FocusScope {
    id: field

    required property string shortcutText
    property bool recording: false
    property string refusal: ""

    signal combination(int key, int modifiers)

    implicitWidth: 150
    implicitHeight: Theme.controlHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: recording ? qsTr("Type shortcut") : (shortcutText.length > 0 ? shortcutText : qsTr("Record Shortcut"))

    function start() {
        field.refusal = "";
        field.recording = true;
        field.forceActiveFocus();
    }

    onActiveFocusChanged: if (!activeFocus) recording = false
    // While recording, every key is the recorder's: Escape gives up here instead of closing the window.
    Keys.onShortcutOverride: event => event.accepted = field.recording

    Keys.onPressed: event => {
        if (!field.recording) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                field.start();
                event.accepted = true;
            }
            return;
        }
        event.accepted = true;
        if (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier) {
            field.recording = false;
            return;
        }
        // A modifier alone is not a combination yet: the key with it comes next.
        const modifierKeys = [Qt.Key_Control, Qt.Key_Alt, Qt.Key_Meta, Qt.Key_Shift, Qt.Key_Super_L,
                              Qt.Key_Super_R, Qt.Key_AltGr, Qt.Key_Hyper_L, Qt.Key_Hyper_R];
        const held = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier);
        if (modifierKeys.indexOf(event.key) >= 0 || held === 0)
            return;
        field.recording = false;
        field.combination(event.key, event.modifiers);
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: field.recording ? Theme.selection : Theme.softFill
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.focusRing : Theme.border
    }
    Text {
        objectName: "recorderText"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: field.recording ? qsTr("Type shortcut…")
                              : (field.shortcutText.length > 0 ? field.shortcutText : qsTr("Record Shortcut"))
        color: field.shortcutText.length > 0 && !field.recording ? Theme.primary : Theme.secondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.calloutSize
    }
    MouseArea {
        anchors.fill: parent
        onClicked: field.start()
    }
}
