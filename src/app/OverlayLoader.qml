import QtQuick
import Velto.App

// Makes a sheet host or panel from its own file the first time it is wanted, and keeps it: the
// main window names none of their types, so a sheet never opened is never compiled or kept.
Loader {
    id: root

    // Relative to this module's folder, e.g. "overlays/NewTaskOverlay.qml".
    required property url overlay
    required property VeltoApp app
    // Whether the overlay is asked for now; once made it stays.
    required property bool wanted

    focus: true
    onWantedChanged: root.make()
    Component.onCompleted: root.make()

    function make() {
        if (root.wanted && root.status === Loader.Null)
            root.setSource(root.overlay, { "app": root.app });
    }
}
