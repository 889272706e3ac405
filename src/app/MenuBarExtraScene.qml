import QtQuick
import Velto.App

// The status item's popover. Its content is made on the first opening, from its own file; the size
// is known before: signed in it is the stored size, which places the first opening, and signed out
// the sign-in view's, which the status item reads once the content made on showing gave it.
Window {
    id: scene

    required property VeltoApp app
    property bool opened: false
    readonly property QtObject extra: scene.app.ready ? scene.app.menuBarExtra : null
    readonly property bool signedIn: scene.app.ready && scene.app.authController.isSignedIn

    objectName: "menuBarExtra"
    width: scene.extra && scene.signedIn ? scene.extra.popoverSize.width
                                         : (content.item ? content.item.implicitWidth : 320)
    height: scene.extra && scene.signedIn ? scene.extra.popoverSize.height
                                          : (content.item ? content.item.implicitHeight : 460)
    color: "transparent"
    onVisibleChanged: if (visible) opened = true

    Loader {
        id: content
        anchors.fill: parent
        focus: true
        active: scene.opened && scene.extra !== null
        onActiveChanged: if (active) setSource("overlays/PopoverContent.qml", { "app": scene.app })
    }
}
