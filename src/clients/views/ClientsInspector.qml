import QtQuick
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The trailing inspector column of the clients screen: the client or the project editor of the
// current request, made anew for each request id. Escape in an editor closes it.
Rectangle {
    id: root

    required property ClientsInspectorModel inspector

    objectName: "clientsInspector"
    color: Theme.controlBackground

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: 1
        color: Theme.separator
    }

    Repeater {
        model: root.inspector.isOpen ? [root.inspector.requestId] : []
        delegate: Loader {
            id: slot
            required property string modelData
            // This request's editor, taken once: the model keeps it alive until the next request,
            // so the view never sees it go while it is still shown.
            property QtObject editor: null
            x: 1
            width: root.width - 1
            height: root.height
            focus: true
            Component.onCompleted: {
                const client = root.inspector.showsClientEditor;
                editor = client ? root.inspector.clientEditor : root.inspector.projectEditor;
                sourceComponent = client ? clientEditor : projectEditor;
            }
            onLoaded: item.forceActiveFocus()
        }
    }

    Component {
        id: clientEditor
        ClientEditorView {
            objectName: "clientEditor"
            model: parent.editor
            onCancelled: root.inspector.close()
        }
    }
    Component {
        id: projectEditor
        ProjectEditorView {
            objectName: "projectEditor"
            model: parent.editor
            onCancelled: root.inspector.close()
        }
    }
}
