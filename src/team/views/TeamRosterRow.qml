import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// One person of the roster: initial, address, "Pending invitation", the action and the role badge.
Item {
    id: row

    required property var modelData
    required property bool canManage
    signal actionRequested(string rowId)

    objectName: "rosterRow-" + modelData.email
    implicitHeight: layout.implicitHeight + 22

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 11
        anchors.bottomMargin: 11
        spacing: 12

        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: width / 2
            color: row.modelData.isInvite ? Qt.alpha(Theme.orangeLabel, 0.2) : Qt.alpha(Theme.accent, 0.15)
            PlainText {
                anchors.centerIn: parent
                text: row.modelData.initial
                color: row.modelData.isInvite ? Theme.orangeLabel : Theme.primary
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            PlainText {
                Layout.fillWidth: true
                text: row.modelData.email
                elide: Text.ElideMiddle
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
            }
            PlainText {
                visible: row.modelData.isInvite
                text: "Pending invitation"
                color: Theme.orangeLabel
                font.pixelSize: Theme.captionSize
            }
        }
        Button {
            objectName: "rosterAction"
            visible: row.canManage && row.modelData.action.length > 0
            flat: true
            text: row.modelData.action === "cancel" ? "Cancel" : "Remove"
            enabled: row.modelData.actionEnabled
            destructive: true
            font.pixelSize: Theme.captionSize
            onClicked: row.actionRequested(row.modelData.rowId)
        }
        Rectangle {
            readonly property color roleColor: row.modelData.roleKind === "owner" ? Theme.purpleLabel
                                             : row.modelData.roleKind === "admin" ? Theme.blueLabel : Theme.secondary
            implicitWidth: roleText.implicitWidth + 16
            implicitHeight: roleText.implicitHeight + 6
            radius: Theme.smallRadius
            color: Qt.alpha(roleColor, 0.12)
            PlainText {
                id: roleText
                anchors.centerIn: parent
                text: row.modelData.roleTitle
                color: parent.roleColor
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
            }
        }
    }
    Rectangle {
        visible: !row.modelData.isLast
        anchors.left: parent.left
        anchors.leftMargin: 60
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.separator
    }
}
