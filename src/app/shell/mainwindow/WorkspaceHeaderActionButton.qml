import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The current screen's header action: icon, title and the shortcut in a pill. The main window
// view holds the key combination.
AbstractButton {
    id: root

    required property string title
    required property string shortcut
    required property string help
    required property string iconName

    objectName: "headerActionButton"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 26
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    font.pixelSize: Theme.calloutSize
    font.weight: Font.Medium
    opacity: enabled ? 1 : 0.45
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: root.help

    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 8

            VeltoPhIcon {
                visible: root.iconName.length > 0
                icon: root.iconName
                weight: VeltoIconWeight.Regular
                size: 14
                foreground: Theme.secondary
            }
            PlainText {
                text: root.title
                font: root.font
                color: Theme.primaryText
            }
            Rectangle {
                implicitWidth: pillText.implicitWidth + 10
                implicitHeight: 16
                radius: Theme.smallRadius
                color: Qt.alpha(Theme.primary, 0.07)
                PlainText {
                    id: pillText
                    anchors.centerIn: parent
                    text: root.shortcut
                    font.pixelSize: Theme.footnoteSize
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                }
            }
        }
    }
    background: Rectangle {
        radius: Theme.radius
        color: root.down ? Qt.alpha(Theme.primary, 0.1)
                         : root.hovered ? Qt.alpha(Theme.primary, 0.06)
                                        : Theme.shellCard
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.12)
    }
}
