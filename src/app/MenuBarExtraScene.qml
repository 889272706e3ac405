import QtQuick
import Velto.App

// The status item's popover; its content arrives with the menu-bar views.
Window {
    required property VeltoApp app

    objectName: "menuBarExtra"
    width: 360
    height: 420
    color: palette.window
}
