import QtQuick

// Makes a popup the first time it is wanted and keeps it: a menu or dialog nobody opened costs the
// window nothing, and one that closes is not torn down under its own handlers. The popup still
// opens and closes by its own `visible`.
Loader {
    property bool wanted: false

    active: false
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
