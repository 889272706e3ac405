import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The account menu: who is signed in, the avatar, the account deletion and signing out. Open
// while the model says so; closing it tells the model.
Popup {
    id: menu

    required property AccountMenuModel model
    signal changeAvatarRequested()
    signal removeAvatarRequested()

    objectName: "accountMenu"
    padding: 8
    focus: true
    visible: model.isAccountMenuPresented
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onClosed: model.isAccountMenuPresented = false
    onOpened: changeAvatarEntry.forceActiveFocus()

    background: Rectangle {
        radius: Theme.cardRadius
        color: Qt.tint(menu.palette.window, Qt.alpha(menu.palette.windowText, 0.04))
        border.width: 1
        border.color: Qt.alpha(menu.palette.windowText, 0.14)
    }

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 4
            spacing: 10

            AccountAvatar {
                size: 38
                source: menu.model.avatarSource
                initial: menu.model.avatarInitial
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                PlainText {
                    Layout.fillWidth: true
                    text: menu.model.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: menu.palette.windowText
                }

                PlainText {
                    objectName: "accountMenuEmail"
                    Layout.fillWidth: true
                    text: menu.model.emailLine
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.pixelSize: Theme.captionSize
                    color: Qt.alpha(menu.palette.windowText, 0.62)
                }
            }
        }

        SidebarDivider {}

        SidebarMenuEntry {
            id: changeAvatarEntry
            objectName: "changeAvatarEntry"
            Layout.fillWidth: true
            title: "Change Avatar…"
            iconName: "image"
            onClicked: menu.changeAvatarRequested()
        }

        SidebarMenuEntry {
            objectName: "removeAvatarEntry"
            Layout.fillWidth: true
            visible: menu.model.hasAvatar
            title: "Remove Avatar"
            iconName: "x-circle"
            onClicked: menu.removeAvatarRequested()
        }

        SidebarMenuEntry {
            objectName: "deleteAccountEntry"
            Layout.fillWidth: true
            title: "Delete Account…"
            iconName: "trash"
            destructive: true
            busy: menu.model.isDeletingAccount
            enabled: menu.model.canDeleteAccount
            onClicked: menu.model.beginAccountDeletion()
        }

        SidebarDivider {}

        SidebarMenuEntry {
            objectName: "signOutEntry"
            Layout.fillWidth: true
            title: "Sign Out"
            iconName: "sign-out"
            onClicked: menu.model.signOut()
        }
    }
}
