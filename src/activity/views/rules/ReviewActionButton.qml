import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One of the review card's three choices: an icon, a title and a subtitle on a rounded fill that
// is also its hit area. Disabled, it takes neither clicks nor its key.
AbstractButton {
    id: control

    required property string iconName
    required property string title
    required property string subtitle
    property string help
    property color textColor: Theme.primary
    property color subtitleColor: Theme.secondary
    property color fillColor: Qt.alpha(Theme.secondary, 0.08)
    property color borderColor: Qt.alpha(Theme.primary, 0.08)

    implicitHeight: Math.max(46, contentItem.implicitHeight + topPadding + bottomPadding)
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    opacity: enabled ? (down ? 0.8 : 1) : Theme.disabledOpacity
    Accessible.name: control.title
    Accessible.description: control.help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help

    contentItem: RowLayout {
        spacing: 8
        Item {
            implicitWidth: 16
            implicitHeight: 16
            VeltoPhIcon {
                anchors.centerIn: parent
                icon: control.iconName
                weight: VeltoIconWeight.Bold
                size: 13
                foreground: control.textColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            PlainText {
                Layout.fillWidth: true
                text: control.title
                elide: Text.ElideRight
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: control.textColor
            }
            PlainText {
                Layout.fillWidth: true
                text: control.subtitle
                elide: Text.ElideRight
                font.pixelSize: Theme.footnoteSize
                color: control.subtitleColor
            }
        }
    }

    background: Rectangle {
        radius: Theme.rowRadius
        color: control.hovered && control.enabled ? Qt.tint(control.fillColor, Qt.alpha(Theme.primary, 0.04))
                                                  : control.fillColor
        border.width: 1
        border.color: control.borderColor
        FocusRing { visible: control.visualFocus }
    }
}
