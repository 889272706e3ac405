import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// The Workspace screen: the workspace's name and the person's role, the sections on the left, the
// chosen section's content (or the set-up card while there is no workspace), and on the right the
// sliding details of a webhook. The main window keeps the section: `section` comes from it and a
// click asks it through sectionRequested.
Item {
    id: root

    required property TeamModel model
    required property string section
    /// The External Work inbox; until it is given, its section says it is not here yet.
    property Component externalWorkContent: null
    /// The Linear and Asana manage sheets; until they are given, "Manage" opens nothing.
    property Component linearManageSheet: null
    property Component asanaManageSheet: null
    signal sectionRequested(string key)

    readonly property TeamMembersModel members: model.members
    readonly property TeamIntegrationsModel integrations: model.integrations
    readonly property bool detailsShown: section === "integrations" && integrations.hasSelectedWebhook

    objectName: "teamView"
    Component.onCompleted: model.appeared(section)
    Component.onDestruction: if (model) model.disappeared()
    onSectionChanged: model.changeSection(section)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 2
            PlainText {
                objectName: "workspaceName"
                Layout.fillWidth: true
                text: root.model.workspaceName
                elide: Text.ElideRight
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "headerSubtitle"
                text: root.model.headerSubtitle
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            TeamSectionColumn {
                Layout.fillWidth: false
                Layout.preferredWidth: 190
                Layout.maximumWidth: 190
                Layout.fillHeight: true
                Layout.leftMargin: 20
                Layout.rightMargin: 12
                Layout.topMargin: 4
                sections: root.model.sections
                selected: root.section
                onSectionRequested: key => root.sectionRequested(key)
            }
            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.separator }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                ScrollView {
                    id: scroller
                    objectName: "sectionScroll"
                    visible: !root.model.hasWorkspace || root.section !== "externalWork"
                    anchors.fill: parent
                    contentWidth: availableWidth
                    ScrollBar.vertical.policy: ScrollBar.AsNeeded

                    ColumnLayout {
                        width: scroller.availableWidth
                        spacing: 16
                        Item { implicitHeight: 4 }

                        WorkspaceSetupCard {
                            objectName: "workspaceSetupCard"
                            visible: !root.model.hasWorkspace
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            Layout.rightMargin: 20
                            isSettingUp: root.model.isSettingUpWorkspace
                            setupError: root.model.workspaceSetupError
                            onSetUpRequested: root.model.setUpWorkspace()
                        }
                        TeamMembersSection {
                            objectName: "membersSection"
                            visible: root.model.hasWorkspace && root.section === "members"
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            Layout.rightMargin: 20
                            members: root.members
                        }
                        Rectangle {
                            visible: root.model.hasWorkspace && root.section === "integrations"
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            Layout.rightMargin: 20
                            implicitHeight: integrationsSection.implicitHeight + 28
                            radius: Theme.cardRadius
                            color: Theme.cardBackground
                            TeamIntegrationsSection {
                                id: integrationsSection
                                objectName: "integrationsSection"
                                anchors.fill: parent
                                anchors.margins: 14
                                integrations: root.integrations
                            }
                        }
                        Item { implicitHeight: 4 }
                    }
                }
                Loader {
                    objectName: "externalWorkSlot"
                    anchors.fill: parent
                    active: root.model.hasWorkspace && root.section === "externalWork"
                    sourceComponent: root.externalWorkContent !== null ? root.externalWorkContent : externalWorkPlaceholder
                }
            }
            Rectangle {
                visible: detailsPane.width > 0
                Layout.fillHeight: true
                implicitWidth: 1
                color: Theme.separator
            }
            Rectangle {
                id: detailsPane
                objectName: "webhookDetailsPane"
                Layout.fillWidth: false
                Layout.fillHeight: true
                Layout.preferredWidth: root.detailsShown ? 380 : 0
                opacity: root.detailsShown ? 1 : 0
                clip: true
                color: Theme.window
                Behavior on Layout.preferredWidth { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                Behavior on opacity { NumberAnimation { duration: 220 } }
                Loader {
                    x: 16
                    y: 16
                    width: 348
                    height: parent.height - 32
                    active: root.integrations.hasSelectedWebhook
                    sourceComponent: WebhookDetailsPanel {
                        integrations: root.integrations
                    }
                }
            }
        }
    }

    Component {
        id: externalWorkPlaceholder
        ColumnLayout {
            objectName: "externalWorkPlaceholder"
            spacing: 10
            Item { Layout.fillHeight: true }
            VeltoPhIcon {
                Layout.alignment: Qt.AlignHCenter
                icon: "tray"
                weight: VeltoIconWeight.Duotone
                size: 40
                foreground: Theme.tertiary
            }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                text: "External Work"
                font.pixelSize: Theme.title1Size
                font.weight: Font.DemiBold
            }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 380
                horizontalAlignment: Text.AlignHCenter
                text: "The inbox of your Linear issues and Asana tasks is not in this version of Velto yet."
                wrapMode: Text.WordWrap
                color: Theme.secondary
                font.pixelSize: Theme.bodySize
            }
            Item { Layout.fillHeight: true }
        }
    }

    // A sheet as tall as its form, within the window and 20 points clear of its edges.
    function sheetBodyRoom(chromeHeight) {
        const windowHeight = Overlay.overlay ? Overlay.overlay.height : root.height;
        return Math.max(160, windowHeight - 40 - chromeHeight);
    }

    // Sheets over the window; each takes Escape itself, so the popup never closes on its own.
    component SheetPopup: Popup {
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        background: Item {}
        Overlay.modal: Rectangle { color: Theme.scrim }
    }
    SheetPopup {
        objectName: "inviteSheetPopup"
        visible: root.members.showInviteSheet
        contentItem: TeamInviteSheet {
            members: root.members
        }
    }
    SheetPopup {
        objectName: "zapierSheetPopup"
        visible: root.integrations.showZapierSetup
        contentItem: WebhookSetupSheet {
            id: zapierSheet
            integrations: root.integrations
            zapier: true
            maximumBodyHeight: root.sheetBodyRoom(zapierSheet.chromeHeight)
        }
    }
    SheetPopup {
        objectName: "rawSheetPopup"
        visible: root.integrations.showRawWebhookSetup
        contentItem: WebhookSetupSheet {
            id: rawSheet
            integrations: root.integrations
            zapier: false
            maximumBodyHeight: root.sheetBodyRoom(rawSheet.chromeHeight)
        }
    }
    SheetPopup {
        objectName: "linearManagePopup"
        visible: root.integrations.showLinearManage && root.linearManageSheet !== null
        contentItem: Loader {
            id: linearManage
            focus: true
            active: root.integrations.showLinearManage
            sourceComponent: root.linearManageSheet
            Connections {
                target: linearManage.item
                ignoreUnknownSignals: true
                function onDoneRequested() { root.integrations.closeManageSheet() }
            }
        }
    }
    SheetPopup {
        objectName: "asanaManagePopup"
        visible: root.integrations.showAsanaManage && root.asanaManageSheet !== null
        contentItem: Loader {
            id: asanaManage
            focus: true
            active: root.integrations.showAsanaManage
            sourceComponent: root.asanaManageSheet
            Connections {
                target: asanaManage.item
                ignoreUnknownSignals: true
                function onDoneRequested() { root.integrations.closeManageSheet() }
            }
        }
    }
    TeamAlerts {
        anchors.fill: parent
        members: root.members
    }
}
