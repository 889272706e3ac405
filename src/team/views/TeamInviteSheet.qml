import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// "Invite Team Member": address and role. Return sends, Escape cancels; a person who may not
// invite sees why, and Send stays off.
SheetFrame {
    id: sheet

    required property TeamMembersModel members

    objectName: "inviteSheet"
    implicitWidth: 320
    title: "Invite Team Member"
    actionText: "Send Invite"
    actionObjectName: "sendInviteButton"
    actionEnabled: members.canSendInvite
    onCancelled: members.dismissInviteSheet()
    onAccepted: members.startSendInvite()

    Rectangle {
        objectName: "inviteNotice"
        visible: !sheet.members.canInvite
        Layout.fillWidth: true
        implicitHeight: notice.implicitHeight + 20
        radius: Theme.rowRadius
        color: Qt.alpha(Theme.purpleLabel, 0.08)
        RowLayout {
            id: notice
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            VeltoPhIcon {
                Layout.alignment: Qt.AlignTop
                icon: "lock"
                weight: VeltoIconWeight.Fill
                size: 14
                foreground: Theme.purpleLabel
            }
            PlainText {
                Layout.fillWidth: true
                text: sheet.members.inviteDenialText
                wrapMode: Text.WordWrap
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        PlainText {
            text: "Email address"
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
        TextField {
            objectName: "inviteEmailField"
            Layout.fillWidth: true
            focus: true
            placeholderText: "colleague@company.com"
            text: sheet.members.inviteEmail
            onTextEdited: sheet.members.inviteEmail = text
            Keys.onReturnPressed: if (sheet.actionEnabled) sheet.accepted()
            Keys.onEnterPressed: if (sheet.actionEnabled) sheet.accepted()
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        PlainText {
            text: "Role"
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
        SegmentedPicker {
            objectName: "inviteRolePicker"
            Accessible.name: "Role"
            model: ["Member", "Admin"]
            currentIndex: sheet.members.inviteRole === "admin" ? 1 : 0
            onActivated: index => sheet.members.inviteRole = index === 1 ? "admin" : "member"
        }
    }
}
