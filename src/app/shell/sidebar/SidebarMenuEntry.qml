import QtQuick
import QtQuick.Controls
import Velto.Controls

// One entry of the sidebar's popovers: an icon and a title across the full width, on a rounded
// highlight while hovered or focused. `busy` shows a small spinner in place of the label.
AbstractButton {
    id: entry

    required property string title
    required property string iconName
    property bool destructive: false
    property bool busy: false

    readonly property color titleColor: destructive ? Theme.destructive : palette.windowText

    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.name: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        radius: Theme.radius
        color: entry.hovered || entry.visualFocus ? Qt.alpha(entry.palette.windowText, 0.08) : "transparent"
    }

    contentItem: Item {
        implicitWidth: entry.busy ? spinner.implicitWidth : label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, 18)

        VeltoLabel {
            id: label
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: !entry.busy
            title: entry.title
            icon: entry.iconName
            weight: VeltoIconWeight.Regular
            size: 18
            color: entry.titleColor
            font.pixelSize: Theme.bodySize
        }

        BusyIndicator {
            id: spinner
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.busy
            running: entry.busy
            implicitWidth: 18
            implicitHeight: 18
        }
    }
}
