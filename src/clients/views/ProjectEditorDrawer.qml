import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Clients

// The project editor as a drawer on the trailing edge of its host: open while the host's drawer
// model holds a request. Each request id gets a fresh editor view.
Item {
    id: root

    required property ProjectEditorDrawerModel drawer
    readonly property real panelWidth: Math.max(340, Math.min(480, 390))

    anchors.fill: parent

    Rectangle {
        objectName: "drawerPanel"
        visible: root.drawer.isOpen
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: root.panelWidth
        color: Theme.controlBackground

        Rectangle {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: 1
            color: Qt.alpha(Theme.primary, 0.12)
        }

        Repeater {
            model: root.drawer.isOpen ? [root.drawer.requestId] : []

            delegate: ProjectEditorView {
                required property string modelData
                objectName: "projectEditor"
                x: 1
                width: parent.width - 1
                height: parent.height
                focus: true
                model: root.drawer.editor
                onCancelled: root.drawer.close()
            }
        }
    }
}
