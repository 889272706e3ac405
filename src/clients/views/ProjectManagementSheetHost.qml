import QtQuick
import QtQuick.Controls
import Velto.Controls
import Velto.Clients

// Presents the project list as a sheet over the window while `shown` is true; the list's Done, or
// Escape, sets it back. Without an environment nothing opens. The list is made from its own file
// at each opening and let go of at each closing, so a host whose projects are never managed does
// not compile it.
Item {
    id: host

    property EditorEnvironment environment: null
    property bool shown: false

    onShownChanged: {
        if (host.shown && host.environment)
            sheet.open();
        else
            sheet.close();
    }

    Popup {
        id: sheet
        objectName: "projectManagementSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        background: Item {}
        Overlay.modal: Rectangle { color: Theme.scrim }
        onClosed: host.shown = false
        contentItem: Loader {
            id: projectList
            active: host.shown && host.environment !== null
            // Made again with its environment at each opening; let go of at each closing.
            onActiveChanged: {
                if (active)
                    setSource("ProjectManagementSheet.qml", { "environment": host.environment });
                else
                    setSource("");
            }
            Connections {
                target: projectList.item
                function onDone() { host.shown = false; }
            }
        }
    }
}
