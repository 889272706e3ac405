import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The current workspace at the top of the sidebar; a click opens the workspace selector beside it.
AbstractButton {
    id: header

    required property WorkspaceSelectorModel model
    /// Asked for by "Change Workspace Logo…" once the selector has closed.
    signal changeLogoRequested()
    signal removeLogoRequested()

    readonly property color secondaryText: Qt.alpha(palette.windowText, 0.62)
    readonly property color tertiaryText: Qt.alpha(palette.windowText, 0.42)

    objectName: "workspaceHeader"
    implicitHeight: 46
    padding: 8
    focusPolicy: Qt.StrongFocus
    Accessible.name: model.displayName
    Accessible.description: "Current workspace"
    ToolTip.visible: hovered
    ToolTip.delay: 800
    ToolTip.text: nameText.truncated || roleText.truncated
                  ? header.model.displayName + "\n" + header.model.roleSubtitle : "Current workspace"
    onClicked: model.toggleWorkspaceSelector()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.cardRadius
        color: header.hovered || header.visualFocus ? Qt.alpha(header.palette.windowText, 0.05) : "transparent"
        border.width: 1
        border.color: Qt.alpha(header.palette.windowText, 0.16)
    }

    contentItem: RowLayout {
        spacing: 11

        WorkspaceLogo {
            Layout.leftMargin: 2
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            source: header.model.logoSource
            initial: header.model.initial
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            PlainText {
                id: nameText
                objectName: "workspaceName"
                Layout.fillWidth: true
                text: header.model.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
                color: header.palette.windowText
            }

            PlainText {
                id: roleText
                objectName: "workspaceRoleSubtitle"
                Layout.fillWidth: true
                text: header.model.roleSubtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: header.secondaryText
            }
        }

        Item {
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14

            VeltoPhIcon {
                anchors.centerIn: parent
                icon: "caret-up-down"
                weight: VeltoIconWeight.Bold
                size: 10
                foreground: header.tertiaryText
            }
        }
    }

    // Made when first shown, then kept: a closed selector cost the window its rows and entries.
    PopupLoader {
        wanted: header.model.isWorkspaceSelectorPresented
        sourceComponent: WorkspaceSelector {
            parent: header
            x: header.width + 8
            y: 0
            width: Math.max(240, header.width + 16)
            model: header.model
            onChangeLogoRequested: header.changeLogoRequested()
            onRemoveLogoRequested: header.removeLogoRequested()
        }
    }
}
