import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// Who is signed in, at the foot of the sidebar; a click opens the account menu above it.
AbstractButton {
    id: row

    required property AccountMenuModel model
    signal changeAvatarRequested()
    signal removeAvatarRequested()

    objectName: "accountRow"
    padding: 8
    focusPolicy: Qt.StrongFocus
    Accessible.name: model.displayName
    Accessible.description: "Account"
    // Above the row, where the menu opens: hidden while the menu shows. When the sidebar is too
    // narrow for the name or the address, the tip gives them whole.
    ToolTip.visible: hovered && !model.isAccountMenuPresented
    ToolTip.delay: 800
    ToolTip.text: nameText.truncated || emailText.truncated ? model.displayName + "\n" + model.emailLine : "Account"
    onClicked: model.toggleAccountMenu()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.cardRadius
        color: row.hovered || row.visualFocus ? Qt.alpha(row.palette.windowText, 0.05) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 11

        AccountAvatar {
            size: 30
            source: row.model.avatarSource
            initial: row.model.avatarInitial
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            PlainText {
                id: nameText
                objectName: "accountName"
                Layout.fillWidth: true
                text: row.model.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
                color: row.palette.windowText
            }

            PlainText {
                id: emailText
                objectName: "accountEmail"
                Layout.fillWidth: true
                text: row.model.emailLine
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Qt.alpha(row.palette.windowText, 0.62)
            }
        }

        Item {
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16

            VeltoPhIcon {
                anchors.centerIn: parent
                icon: "dots-three"
                weight: VeltoIconWeight.Bold
                size: 13
                foreground: Qt.alpha(row.palette.windowText, 0.42)
            }
        }
    }

    // Made when first shown, then kept.
    PopupLoader {
        wanted: row.model.isAccountMenuPresented
        sourceComponent: AccountMenu {
            parent: row
            width: Math.max(240, row.width + 16)
            x: 0
            y: -height - 8
            model: row.model
            onChangeAvatarRequested: row.changeAvatarRequested()
            onRemoveAvatarRequested: row.removeAvatarRequested()
        }
    }
}
