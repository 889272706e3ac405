import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The project list sheet: every project by name with colour, task count, rate and archive badge.
// Signed out it creates, edits and archives them (the editor opens as a drawer over the sheet);
// signed in it lists the workspace's projects, read only.
Rectangle {
    id: sheet

    required property ProjectManagementModel model
    signal done

    objectName: "projectManagementView"
    implicitWidth: 420
    implicitHeight: 480
    radius: Theme.sheetRadius
    color: Theme.window
    border.width: 1
    border.color: Theme.separator
    clip: true

    Keys.onEscapePressed: sheet.done()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Button {
                objectName: "projectListDone"
                text: qsTr("Done")
                flat: true
                onClicked: sheet.done()
            }
            Item { Layout.fillWidth: true }
            PlainText { text: qsTr("Projects"); font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "newProjectButton"
                opacity: sheet.model.isSignedIn ? 0 : 1
                enabled: !sheet.model.isSignedIn
                text: qsTr("New Project")
                iconName: "plus"
                onClicked: sheet.model.newProject()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ListView {
            id: list
            objectName: "projectList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.model.projects
            ScrollBar.vertical: ScrollBar {}
            delegate: AbstractButton {
                id: row
                required property var modelData
                objectName: "projectListRow"
                width: list.width
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                bottomPadding: 8
                activeFocusOnTab: true
                hoverEnabled: true
                Accessible.name: modelData.name
                Keys.onMenuPressed: menu.popup(row, 24, row.height / 2)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                        menu.popup(row, 24, row.height / 2);
                        event.accepted = true;
                    }
                }
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: menu.popup()
                }
                background: Rectangle {
                    color: row.hovered ? Theme.softFill : "transparent"
                    FocusRing { visible: row.visualFocus; controlRadius: Theme.smallRadius }
                }
                contentItem: RowLayout {
                        id: rowContent
                        spacing: 10
                        Rectangle {
                            implicitWidth: 10
                            implicitHeight: 10
                            radius: width / 2
                            color: HexColor.fromHex(row.modelData.colorHex)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: 1
                            spacing: 2
                            RowLayout {
                                PlainText { text: row.modelData.name; font.pixelSize: Theme.bodySize }
                                Rectangle {
                                    objectName: "archivedBadge"
                                    visible: row.modelData.isArchived
                                    implicitWidth: archivedText.implicitWidth + 10
                                    implicitHeight: archivedText.implicitHeight + 4
                                    radius: height / 2
                                    color: Qt.alpha(Theme.secondary, 0.15)
                                    PlainText {
                                        id: archivedText
                                        anchors.centerIn: parent
                                        text: qsTr("Archived")
                                        font.pixelSize: Theme.footnoteSize
                                    }
                                }
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: row.modelData.taskCountText
                                font.pixelSize: Theme.captionSize
                                color: Theme.secondary
                            }
                        }
                        PlainText {
                            objectName: "projectRate"
                            visible: text.length > 0
                            text: row.modelData.rateText
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondary
                        }
                        Button {
                            objectName: "editProjectRowButton"
                            visible: !sheet.model.isSignedIn
                            Layout.preferredWidth: 32
                            flat: true
                            iconName: "pencil"
                            Accessible.name: qsTr("Edit ") + row.modelData.name
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Edit ") + row.modelData.name
                            onClicked: sheet.model.editProject(row.modelData.id)
                        }
                }
                Menu {
                    id: menu
                    MenuItem {
                        visible: sheet.model.isSignedIn
                        height: visible ? implicitHeight : 0
                        enabled: false
                        text: qsTr("Managed by team workspace")
                    }
                    MenuItem {
                        visible: !sheet.model.isSignedIn
                        height: visible ? implicitHeight : 0
                        text: qsTr("Edit")
                        onTriggered: sheet.model.editProject(row.modelData.id)
                    }
                    MenuItem {
                        objectName: "archiveProjectItem"
                        visible: !sheet.model.isSignedIn
                        height: visible ? implicitHeight : 0
                        text: row.modelData.isArchived ? qsTr("Unarchive") : qsTr("Archive")
                        onTriggered: sheet.model.toggleArchived(row.modelData.id)
                    }
                }
            }
        }
    }

    ProjectEditorDrawer {
        drawer: sheet.model.drawer
    }
}
