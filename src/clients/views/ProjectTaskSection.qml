import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// "TASKS": every task of the project with its estimate, billing and category state. A click
// edits a task; its menu (right click, the menu key or Shift+F10) edits it and, for a task the
// backend does not hold, deletes it after the page asks.
ColumnLayout {
    id: section

    required property ProjectDetailModel page

    objectName: "projectTaskSection"
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        ProjectSectionCaption { text: qsTr("TASKS") }
        Item { Layout.fillWidth: true }
        PlainText { text: section.page.taskTotalText; font.pixelSize: Theme.footnoteSize; color: Theme.tertiary }
    }

    Repeater {
        model: section.page.tasks
        delegate: AbstractButton {
            id: row
            required property var modelData
            objectName: "taskRow"
            Layout.fillWidth: true
            implicitHeight: rowContent.implicitHeight + 12
            activeFocusOnTab: true
            hoverEnabled: true
            Accessible.name: modelData.name
            onClicked: section.page.editTask(modelData.id)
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
                radius: Theme.radius
                color: row.hovered ? Theme.softFill : Theme.cardBackground
                FocusRing { visible: row.visualFocus; controlRadius: Theme.radius }
            }
            contentItem: Item {
                implicitHeight: rowContent.implicitHeight
                RowLayout {
                    id: rowContent
                    x: 8
                    y: 6
                    width: row.width - 16
                    spacing: 10
                    Rectangle {
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: Theme.smallRadius
                        color: row.modelData.colorHex ? row.modelData.colorHex : Theme.accent
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        PlainText {
                            Layout.fillWidth: true
                            text: row.modelData.name
                            elide: Text.ElideRight
                            font.pixelSize: Theme.calloutSize
                            font.weight: Font.Medium
                        }
                        RowLayout {
                            spacing: 8
                            PlainText {
                                visible: row.modelData.billable
                                text: qsTr("Inherits rate")
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.tertiary
                            }
                            PlainText {
                                visible: text.length > 0
                                text: row.modelData.estimateText
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.secondary
                            }
                            PlainText {
                                objectName: "taskStage"
                                visible: text.length > 0
                                text: row.modelData.stageText
                                font.pixelSize: Theme.footnoteSize
                                font.weight: Font.Medium
                                color: Theme.orange
                            }
                        }
                    }
                    VeltoPhIcon {
                        visible: row.modelData.billable
                        icon: "currency-dollar"
                        weight: VeltoIconWeight.Fill
                        size: 10
                        foreground: Theme.green
                    }
                }
            }
            Menu {
                id: menu
                MenuItem {
                    text: qsTr("Edit")
                    onTriggered: section.page.editTask(row.modelData.id)
                }
                MenuItem {
                    objectName: "deleteTaskItem"
                    visible: row.modelData.canDelete
                    height: visible ? implicitHeight : 0
                    text: qsTr("Delete")
                    onTriggered: section.page.requestDeleteTask(row.modelData.id)
                }
            }
        }
    }

    ColumnLayout {
        objectName: "noTasks"
        visible: section.page.tasks.length === 0
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 20
        Layout.bottomMargin: 20
        spacing: 8
        VeltoPhIcon {
            Layout.alignment: Qt.AlignHCenter
            icon: "list-bullets"
            weight: VeltoIconWeight.Regular
            size: 24
            foreground: Theme.tertiary
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No tasks yet.")
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }
        Button {
            objectName: "emptyAddTaskButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Add Task")
            onClicked: section.page.addTask()
        }
    }
}
