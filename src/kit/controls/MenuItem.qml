import QtQuick
import QtQuick.Templates as T
import Velto.Controls

// A menu row: its text, then, with a clear gap, the shortcut of its action (or `shortcutText`)
// in the secondary colour; a check mark when checkable; a caret when it opens a submenu.
T.MenuItem {
    id: control

    property string shortcutText: control.action && control.action.shortcut
                                  ? String(control.action.shortcut) : ""
    property bool destructive: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    spacing: 6
    hoverEnabled: true
    opacity: enabled ? 1 : Theme.disabledOpacity
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    readonly property color textColor: control.highlighted ? Theme.textOnAccent
                                                           : control.destructive ? Theme.destructive
                                                                                 : Theme.primary

    contentItem: Row {
        spacing: control.spacing
        Item {
            visible: control.checkable
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            VeltoPhIcon {
                anchors.centerIn: parent
                visible: control.checked
                icon: "check"
                weight: VeltoIconWeight.Bold
                size: 12
                foreground: control.textColor
            }
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.textColor
        }
        // The gap between the text and the shortcut is never less than 24.
        Item {
            width: Math.max(24, control.availableWidth - label.implicitWidth - shortcut.implicitWidth
                            - (control.checkable ? 14 + control.spacing : 0) - 3 * control.spacing
                            - (control.subMenu ? 12 : 0))
            height: 1
            visible: shortcut.text.length > 0 || control.subMenu
        }
        Text {
            id: shortcut
            objectName: "shortcutLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: control.shortcutText
            textFormat: Text.PlainText
            font: control.font
            color: control.highlighted ? control.textColor : Theme.secondary
        }
        VeltoPhIcon {
            visible: !!control.subMenu
            anchors.verticalCenter: parent.verticalCenter
            icon: "caret-right"
            weight: VeltoIconWeight.Bold
            size: 10
            foreground: control.textColor
        }
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 24
        radius: Theme.smallRadius
        color: control.highlighted ? Theme.accent : "transparent"
    }
}
