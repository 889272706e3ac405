import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The workspace selector: the current workspace, the user's workspaces to switch between and the
// workspace actions the role allows. Open while the model says so; closing it tells the model.
Popup {
    id: selector

    required property WorkspaceSelectorModel model
    signal changeLogoRequested()
    signal removeLogoRequested()

    objectName: "workspaceSelector"
    padding: 8
    focus: true
    visible: model.isWorkspaceSelectorPresented
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onClosed: model.isWorkspaceSelectorPresented = false
    onOpened: firstEntry.forceActiveFocus()

    background: Rectangle {
        radius: Theme.cardRadius
        color: Qt.tint(selector.palette.window, Qt.alpha(selector.palette.windowText, 0.04))
        border.width: 1
        border.color: Qt.alpha(selector.palette.windowText, 0.14)
    }

    contentItem: ColumnLayout {
        spacing: 8

        // The current workspace.
        ColumnLayout {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 4
            spacing: 2

            RowLayout {
                spacing: 8

                WorkspaceLogo {
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    source: selector.model.logoSource
                    initial: selector.model.initial
                }

                PlainText {
                    Layout.fillWidth: true
                    text: selector.model.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: selector.palette.windowText
                }
            }

            PlainText {
                objectName: "selectorRole"
                visible: selector.model.roleTitle.length > 0
                text: selector.model.roleTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.captionSize
                color: Qt.alpha(selector.palette.windowText, 0.62)
            }
        }

        SidebarDivider {
            visible: selector.model.workspaceRows.length > 0
        }

        Repeater {
            model: selector.model.workspaceRows

            delegate: AbstractButton {
                id: workspaceRow

                required property var modelData

                objectName: "workspaceRow"
                Layout.fillWidth: true
                leftPadding: 8
                rightPadding: 8
                topPadding: 6
                bottomPadding: 6
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.name
                onClicked: selector.model.switchToWorkspace(modelData.id)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                background: Rectangle {
                    radius: Theme.radius
                    color: workspaceRow.hovered || workspaceRow.visualFocus
                           ? Qt.alpha(workspaceRow.palette.windowText, 0.08) : "transparent"
                }

                contentItem: RowLayout {
                    spacing: 6

                    VeltoPhIcon {
                        icon: workspaceRow.modelData.isCurrent ? "check-circle" : "circle"
                        weight: workspaceRow.modelData.isCurrent ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
                        size: 18
                        foreground: workspaceRow.modelData.isCurrent ? workspaceRow.palette.windowText
                                                                     : Qt.alpha(workspaceRow.palette.windowText, 0.62)
                    }

                    PlainText {
                        Layout.fillWidth: true
                        text: workspaceRow.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.bodySize
                        color: workspaceRow.palette.windowText
                    }
                }
            }
        }

        SidebarDivider {}

        SidebarMenuEntry {
            id: firstEntry
            objectName: "refreshWorkspacesEntry"
            Layout.fillWidth: true
            title: "Refresh Workspaces"
            iconName: "arrow-clockwise"
            onClicked: selector.model.refreshWorkspaces()
        }

        SidebarMenuEntry {
            objectName: "setUpWorkspaceEntry"
            Layout.fillWidth: true
            visible: selector.model.showsSetUpWorkspace
            title: "Set Up Workspace"
            iconName: "building-office"
            onClicked: selector.model.setUpWorkspace()
        }

        SidebarDivider {
            visible: selector.model.showsManagementEntries
        }

        SidebarMenuEntry {
            objectName: "changeWorkspaceLogoEntry"
            Layout.fillWidth: true
            visible: selector.model.showsManagementEntries
            title: "Change Workspace Logo…"
            iconName: "image"
            onClicked: {
                selector.model.isWorkspaceSelectorPresented = false;
                selector.changeLogoRequested();
            }
        }

        SidebarMenuEntry {
            objectName: "removeWorkspaceLogoEntry"
            Layout.fillWidth: true
            visible: selector.model.showsRemoveLogo
            title: "Remove Workspace Logo"
            iconName: "x-circle"
            onClicked: {
                selector.model.isWorkspaceSelectorPresented = false;
                selector.removeLogoRequested();
            }
        }

        SidebarDivider {
            visible: selector.model.showsManagementEntries
        }

        SidebarMenuEntry {
            objectName: "membersEntry"
            Layout.fillWidth: true
            visible: selector.model.showsManagementEntries
            title: "Members"
            iconName: "users"
            onClicked: selector.model.openWorkspaceSection("members")
        }

        SidebarMenuEntry {
            objectName: "integrationsEntry"
            Layout.fillWidth: true
            visible: selector.model.showsManagementEntries
            title: "Integrations"
            iconName: "puzzle-piece"
            onClicked: selector.model.openWorkspaceSection("integrations")
        }

        SidebarMenuEntry {
            objectName: "externalWorkEntry"
            Layout.fillWidth: true
            visible: selector.model.showsExternalWork
            title: "External Work"
            iconName: "tray"
            onClicked: selector.model.openWorkspaceSection("externalWork")
        }

        SidebarMenuEntry {
            objectName: "clientsEntry"
            Layout.fillWidth: true
            visible: selector.model.showsManagementEntries
            title: "Clients & Projects"
            iconName: "buildings"
            onClicked: selector.model.openClients()
        }
    }
}
