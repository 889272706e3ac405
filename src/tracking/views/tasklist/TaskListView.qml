import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.TaskList
import Velto.Controls
import Velto.TaskCards

// The task column beside the ledger: the header, the running or last stopped task's card, the
// search field, then the tasks, the loading placeholder or the empty state. The search field takes
// the focus when the list is shown; Escape empties it, or else goes on to the window.
FocusScope {
    id: root

    required property TaskListModel model
    /// Makes the host of the task sheet the row menu's Edit opens: an item whose `taskId` opens the
    /// sheet, and which says `closedWithMessage(message)` when its task went away. Without one Edit
    /// is left out.
    property Component taskSheet: null
    /// Makes the host of the project list sheet: an item that presents the sheet while its `shown`
    /// is true and sets it back when the sheet is done. Without one no project list opens.
    property Component projectListSheet: null
    /// Shows the project list sheet while true; the sheet's Done sets it back.
    property bool showProjectManagement: false
    readonly property TaskListTimerCard card: model.card
    readonly property bool hasCard: card.face !== TaskListTimerCard.None

    // A closed window's clock is drawn by nobody: it stops, and reads the time again when shown.
    Binding {
        target: root.card
        property: "liveTicksEnabled"
        value: root.Window.visibility !== Window.Hidden
    }

    implicitWidth: 300
    implicitHeight: 560

    // Sees the search field's keys first.
    Item {
        id: keyHandler
        Keys.onEscapePressed: event => event.accepted = root.model.clearSearchOnEscape()
    }

    // Whether a popup over the window (a sheet, a dialog, a menu) holds the keyboard.
    function keyboardIsInPopup() {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === Overlay.overlay)
                return true;
        }
        return false;
    }

    Component.onCompleted: {
        // A list made while a sheet is open (the shell comes up late after sign-in) leaves the
        // keyboard to the sheet: the search takes it within the list, and the window's keyboard
        // comes back to it when the sheet closes.
        if (keyboardIsInPopup())
            searchField.field.focus = true;
        else
            searchField.isFocused = true;
        // The rows are built on the turn after the list is made, the skeleton showing meanwhile.
        appearLater.start();
    }
    Timer {
        id: appearLater
        interval: 0
        onTriggered: root.model.appeared()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "taskListHeader"
            spacing: 12
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 12
            PlainText {
                text: qsTr("Tasks")
                font.pixelSize: Theme.bodySize
                font.weight: Font.Bold
                color: Theme.primary
            }
            Item { Layout.fillWidth: true }
        }

        Loader {
            id: cardLoader
            objectName: "timerCard"
            active: root.hasCard
            visible: active
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: active ? 10 : 0
            Layout.bottomMargin: active ? 6 : 0
            sourceComponent: root.card.face === TaskListTimerCard.Running ? runningCard : stoppedCard
            onLoaded: appear.restart()
            NumberAnimation {
                id: appear
                target: cardLoader.item
                properties: "opacity"
                from: 0
                to: 1
                duration: 180
            }
        }

        Component {
            id: runningCard
            RunningTaskCardView {
                objectName: "runningTaskCard"
                taskName: root.card.taskName
                subtitle: root.card.subtitle
                colorHex: root.card.colorHex
                clockText: root.card.clockText
                startTimeText: root.card.startTimeText
                noteText: root.card.noteText
                entryId: root.card.noteEntryId
                onStop: root.card.stop()
                onNoteEdited: text => root.card.editNote(text)
            }
        }

        Component {
            id: stoppedCard
            StoppedTaskCardView {
                objectName: "stoppedTaskCard"
                taskName: root.card.taskName
                subtitle: root.card.subtitle
                colorHex: root.card.colorHex
                clockText: root.card.clockText
                onResume: root.card.resume()
            }
        }

        SearchField {
            id: searchField
            objectName: "taskListSearch"
            text: root.model.localSearchText
            onTextChanged: root.model.localSearchText = text
            keyHandlers: [keyHandler]
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: root.hasCard ? 0 : 2
            Layout.bottomMargin: 10
        }

        ListView {
            id: list
            objectName: "taskRows"
            visible: root.model.content === TaskListModel.Rows
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            topMargin: 8
            bottomMargin: 8
            leftMargin: 8
            rightMargin: 8
            boundsBehavior: Flickable.StopAtBounds
            // Rows out of view are not made ahead: the software renderer walks a row held for
            // scrolling on every frame as it does a shown one.
            cacheBuffer: 0
            model: root.model.rows
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            function revealIfAtEnd() {
                if (root.model.hasMoreRows && list.contentHeight > 0 && list.atYEnd)
                    root.model.revealMoreTasks();
            }
            onAtYEndChanged: revealIfAtEnd()
            onCountChanged: Qt.callLater(revealIfAtEnd)

            delegate: TaskRowView {
                id: row
                required property int index
                required property string taskId
                width: ListView.view.width - 16
                onTimerTapped: root.model.toggleTimerFromRow(index)

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: {
                        const managesTask = root.model.canArchiveOrDeleteAt(row.index);
                        if (!managesTask && !root.taskSheet)
                            return;
                        rowMenu.wanted = true;
                        rowMenu.item.managesTask = managesTask;
                        rowMenu.item.popup();
                    }
                }
                // Made on the row's first right-click: a menu in every row cost the window a few
                // hundred objects nobody had asked for.
                PopupLoader {
                    id: rowMenu
                    sourceComponent: Menu {
                        id: menu
                        objectName: "taskRowMenu"
                        // Read when the menu opens: whether archive and delete are offered for this task.
                        property bool managesTask: false
                        MenuItem {
                            objectName: "editItem"
                            text: qsTr("Edit")
                            visible: root.taskSheet !== null
                            height: visible ? implicitHeight : 0
                            onTriggered: sheetHost.item.taskId = row.taskId
                        }
                        MenuItem {
                            objectName: "archiveItem"
                            text: root.model.isArchivedAt(row.index) ? qsTr("Unarchive") : qsTr("Archive")
                            visible: menu.managesTask
                            height: visible ? implicitHeight : 0
                            onTriggered: root.model.toggleArchivedAt(row.index)
                        }
                        MenuSeparator {
                            visible: menu.managesTask
                            height: visible ? implicitHeight : 0
                        }
                        MenuItem {
                            objectName: "deleteItem"
                            text: qsTr("Delete")
                            palette.windowText: Theme.red
                            visible: menu.managesTask
                            height: visible ? implicitHeight : 0
                            onTriggered: root.model.requestDeleteAt(row.index)
                        }
                    }
                }
            }

            ScrollFadeModifier {
                target: list
                length: 24
                color: Theme.shellCard
            }
        }

        // Made only while the tasks load: hidden, its bars still cost every frame a walk.
        Loader {
            active: root.model.content === TaskListModel.Skeleton
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: LoadingSkeletonList {
                objectName: "taskListSkeleton"
                rowCount: 8
                showsLeadingCircle: true
            }
        }

        Loader {
            active: root.model.content === TaskListModel.Empty
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            sourceComponent: ColumnLayout {
                objectName: "taskListEmptyState"
                spacing: 12
                Item { Layout.fillHeight: true }
                VeltoPhIcon {
                    objectName: "emptyIcon"
                    icon: root.model.searching ? "magnifying-glass" : "clock"
                    weight: VeltoIconWeight.Regular
                    size: 32
                    foreground: Qt.alpha(Theme.primary, 0.26)
                    Layout.alignment: Qt.AlignHCenter
                }
                PlainText {
                    objectName: "emptyText"
                    text: root.model.searching ? qsTr("No tasks match your search.") : qsTr("No active tasks yet.")
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    Loader {
        id: projectListHost
        sourceComponent: root.projectListSheet
    }
    Binding {
        target: projectListHost.item
        property: "shown"
        value: root.showProjectManagement
        when: projectListHost.item !== null
    }
    Connections {
        target: projectListHost.item
        function onShownChanged() { root.showProjectManagement = projectListHost.item.shown; }
    }

    Loader {
        id: sheetHost
        anchors.fill: parent
        sourceComponent: root.taskSheet
    }
    Connections {
        target: sheetHost.item
        function onClosedWithMessage(message) {
            sheetMessage.wanted = true;
            sheetMessage.item.text = message;
            sheetMessage.item.open();
        }
    }

    // Made for the first message, then kept; centred in the list as before.
    PopupLoader {
        id: sheetMessage
        anchors.fill: parent
        sourceComponent: Dialog {
            objectName: "editTaskSheetMessage"
            property alias text: sheetMessageLabel.text
            anchors.centerIn: parent
            width: Math.min(root.width - 24, 320)
            modal: true
            closePolicy: Popup.CloseOnEscape
            standardButtons: Dialog.Ok
            onOpened: standardButton(Dialog.Ok).forceActiveFocus()

            Label {
                id: sheetMessageLabel
                objectName: "editTaskSheetMessageText"
                width: parent.width
                wrapMode: Text.WordWrap
            }
        }
    }

    // Made when first shown, then kept; centred in the list as before.
    PopupLoader {
        anchors.fill: parent
        wanted: root.model.showDeleteConfirm
        sourceComponent: Dialog {
            id: deleteDialog
            objectName: "deleteTaskDialog"
            title: qsTr("Delete Task?")
            anchors.centerIn: parent
            width: Math.min(root.width - 24, 320)
            modal: true
            visible: root.model.showDeleteConfirm
            closePolicy: Popup.CloseOnEscape
            onRejected: root.model.cancelDelete()
            onAccepted: root.model.confirmDelete()
            onOpened: deleteButton.forceActiveFocus()

            Label {
                objectName: "deleteMessage"
                width: parent.width
                text: root.model.deleteMessage
                wrapMode: Text.WordWrap
            }

            footer: DialogButtonBox {
                Button {
                    objectName: "cancelDeleteButton"
                    text: qsTr("Cancel")
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                Button {
                    id: deleteButton
                    objectName: "confirmDeleteButton"
                    text: qsTr("Delete")
                    palette.buttonText: Theme.red
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                    Keys.onReturnPressed: deleteDialog.accept()
                    Keys.onEnterPressed: deleteDialog.accept()
                }
            }
        }
    }
}
