import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Ledger
import Velto.Sheets
import Velto.EntryRows
import Velto.Tracking.LedgerRows
import Velto.Controls

// The Tracking screen's ledger: the day strip, the running entry, the day's entries and meetings,
// the empty states, the tracking sheet and the delete confirmation.
FocusScope {
    id: root

    required property TrackingLedgerViewModel ledger
    /// Makes the new-time-entry sheet; without it "Add entry" shows nothing.
    property SheetFactory sheets: null
    /// Makes the host of the task sheet a row's "Edit Task" opens: an item whose `taskId` opens the
    /// sheet and goes back to empty when it closes, and which says `closedWithMessage(message)`
    /// when its task went away. Without one rows offer no task edit.
    property Component taskSheet: null
    // A fresh model for each presentation, dropped when the sheet is dismissed.
    property NewTimeEntrySheetModel newEntrySheet: null

    function syncNewEntrySheet() {
        if (ledger.showNewEntrySheet && newEntrySheet === null && sheets !== null) {
            newEntrySheet = sheets.newTimeEntrySheet(root);
        } else if (!ledger.showNewEntrySheet && newEntrySheet !== null) {
            const dropped = newEntrySheet;
            newEntrySheet = null;
            dropped.destroy();
        }
    }

    implicitWidth: 480
    implicitHeight: 640
    // The entries are read on the turn after the view is made, the placeholder showing meanwhile:
    // with the shell and the task list in the same turn, a launch held the window too long. A
    // view gone before that turn never appears.
    Timer {
        id: appearLater
        interval: 0
        onTriggered: root.ledger.appear()
    }
    Component.onCompleted: {
        appearLater.start();
        syncNewEntrySheet();
    }
    onSheetsChanged: syncNewEntrySheet()

    Connections {
        target: root.ledger
        function onShowNewEntrySheetChanged() { root.syncNewEntrySheet() }
    }
    Connections {
        target: root.newEntrySheet
        function onDismissRequested() { root.ledger.showNewEntrySheet = false }
    }
    Component.onDestruction: ledger.disappear()

    Binding {
        target: root.ledger.rows
        property: "offersTaskEdit"
        value: root.taskSheet !== null
    }
    Connections {
        target: root.ledger
        function onEditingTaskIdChanged() {
            if (taskSheetHost.item)
                taskSheetHost.item.taskId = root.ledger.editingTaskId;
            else
                root.ledger.editingTaskId = "";
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 8
            spacing: 12
            PlainText {
                visible: !root.ledger.dayEditor.editing
                text: "Ledger"
                font.pixelSize: Theme.largeTitleSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
            Loader {
                active: root.ledger.dayEditor.editing
                visible: active
                sourceComponent: LedgerEditModeHeader {
                    objectName: "editModeHeader"
                }
            }
            Item { Layout.fillWidth: true }
        }

        // The parts below that show only now and then are made when they show: hidden, each
        // would still cost every frame a walk through its items.
        Loader {
            active: root.ledger.deletionErrorMessage.length > 0
            visible: active
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            sourceComponent: Rectangle {
                objectName: "deletionError"
                implicitHeight: errorRow.implicitHeight + 16
                radius: Theme.rowRadius
                color: Qt.alpha(Theme.red, 0.12)
                RowLayout {
                    id: errorRow
                    anchors.fill: parent
                    anchors.margins: 8
                    PlainText {
                        Layout.fillWidth: true
                        text: root.ledger.deletionErrorMessage
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.calloutSize
                        color: Theme.primary
                    }
                    RoundIconButton {
                        glyph: "x"
                        toolTipText: "Dismiss"
                        onClicked: root.ledger.dismissDeletionError()
                    }
                }
            }
        }

        // Content, placeholder or empty state.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "content"
                anchors.fill: parent
                visible: root.ledger.showsContent
                spacing: 0

                TaskRunDayNavigator {
                    objectName: "dayStrip"
                    visible: root.ledger.days.count > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 92
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 10
                    days: root.ledger.days
                }

                Loader {
                    active: root.ledger.dayEditor.editing && root.ledger.dayEditor.showsDayPicker
                    visible: active
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 10
                    sourceComponent: LedgerDayPicker {
                        objectName: "dayPicker"
                        dayEditor: root.ledger.dayEditor
                    }
                }

                Loader {
                    objectName: "dayEditorSlot"
                    active: root.ledger.dayEditor.editing
                    visible: active
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Component.onCompleted: setSource("DayEditorPane.qml", { "ledger": root.ledger })
                    // Focus in the editor gives its keys (Ctrl+N) precedence over the window's.
                    onLoaded: item.forceActiveFocus()
                }

                ListView {
                    id: list
                    objectName: "ledgerList"
                    visible: root.ledger.hasDayItems && !root.ledger.dayEditor.editing
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: root.ledger.rows
                    // Rows out of view are not made ahead, as in the task list.
                    cacheBuffer: 0
                    spacing: 8
                    topMargin: 4
                    bottomMargin: 4
                    activeFocusOnTab: false
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    delegate: Loader {
                        id: slot
                        required property string kind
                        required property string entryId
                        required property QtObject row
                        required property string eventId
                        required property string title
                        required property string timeText
                        required property string matchText
                        required property bool isCurrent
                        x: 12
                        width: list.width - 24
                        sourceComponent: kind === "proposal" ? proposalRow : entryRow

                        Component {
                            id: entryRow
                            LedgerEntryRow {
                                objectName: slot.kind === "running" ? "runningRow" : "entryRow"
                                row: slot.row
                                taskAssociations: slot.kind === "running" && root.ledger.rows.offersTaskAssociations
                                                  ? associationsPane : null
                            }
                        }
                        Component {
                            id: associationsPane
                            RunningEntryTaskAssociationsView {
                                associations: root.ledger.rows.associationsFor(slot.entryId)
                            }
                        }
                        Component {
                            id: proposalRow
                            CalendarProposalRow {
                                objectName: "proposalRow"
                                eventId: slot.eventId
                                title: slot.title
                                timeText: slot.timeText
                                matchText: slot.matchText
                                isCurrent: slot.isCurrent
                                ledger: root.ledger
                            }
                        }
                    }

                    ScrollFadeModifier {
                        target: list
                        length: 24
                        color: Theme.shellCard
                    }
                }

                Loader {
                    active: !root.ledger.hasDayItems && !root.ledger.dayEditor.editing
                    visible: active
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: ColumnLayout {
                        objectName: "noRunsOnDay"
                        spacing: 10
                        Item { Layout.fillHeight: true }
                        VeltoPhIcon {
                            Layout.alignment: Qt.AlignHCenter
                            icon: "calendar"
                            weight: VeltoIconWeight.Regular
                            size: 34
                            foreground: Qt.alpha(Theme.primary, 0.3)
                        }
                        PlainText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "No task runs on this day."
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.Medium
                            color: Theme.secondary
                        }
                        Item { Layout.fillHeight: true }
                    }
                }
            }

            Loader {
                active: !root.ledger.showsContent && root.ledger.showsLoadingPlaceholder
                visible: active
                anchors.fill: parent
                anchors.margins: 12
                sourceComponent: Column {
                    objectName: "loadingPlaceholder"
                    spacing: 10
                    Repeater {
                        model: 8
                        delegate: Row {
                            spacing: 10
                            Rectangle {
                                width: 24; height: 24; radius: Theme.sheetRadius
                                color: Qt.alpha(Theme.primary, 0.08)
                            }
                            Rectangle {
                                width: Math.max(0, root.width - 70); height: 24; radius: Theme.radius
                                color: Qt.alpha(Theme.primary, 0.08)
                            }
                        }
                    }
                }
            }

            Loader {
                active: !root.ledger.showsContent && !root.ledger.showsLoadingPlaceholder
                visible: active
                anchors.fill: parent
                anchors.margins: 20
                sourceComponent: ColumnLayout {
                    objectName: "emptyState"
                    spacing: 12
                    Item { Layout.fillHeight: true }
                    VeltoPhIcon {
                        Layout.alignment: Qt.AlignHCenter
                        icon: "clock"
                        weight: VeltoIconWeight.Regular
                        size: 40
                        foreground: Qt.alpha(Theme.primary, 0.3)
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "No time entries yet."
                        font.pixelSize: Theme.title2Size
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                    PlainText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.ledger.emptyStateHint
                        font.pixelSize: Theme.calloutSize
                        color: Qt.alpha(Theme.primary, 0.45)
                    }
                    PlainText {
                        objectName: "emptyStateEditHint"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Use Edit day to add entries for any day."
                        font.pixelSize: Theme.calloutSize
                        color: Qt.alpha(Theme.primary, 0.45)
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }

        Rectangle {
            visible: !root.ledger.dayEditor.editing
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.alpha(Theme.primary, 0.1)
        }
        RowLayout {
            visible: !root.ledger.dayEditor.editing
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            Item { Layout.fillWidth: true }
            LedgerEditDayButton {
                dayEditor: root.ledger.dayEditor
            }
            RoomyNeutralButtonStyle {
                objectName: "addEntry"
                text: "Add entry"
                onClicked: root.ledger.showNewEntrySheet = true
            }
        }
    }

    Loader {
        id: taskSheetHost
        anchors.fill: parent
        sourceComponent: root.taskSheet
    }
    Connections {
        target: taskSheetHost.item
        function onTaskIdChanged() { root.ledger.editingTaskId = taskSheetHost.item.taskId }
        function onClosedWithMessage(message) {
            taskSheetMessage.wanted = true;
            taskSheetMessage.item.text = message;
            taskSheetMessage.item.open();
        }
    }

    // Made for the first message, then kept.
    PopupLoader {
        id: taskSheetMessage
        sourceComponent: Dialog {
            objectName: "editTaskSheetMessage"
            property alias text: taskSheetMessageLabel.text
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(root.width - 24, 320)
            modal: true
            closePolicy: Popup.CloseOnEscape
            standardButtons: Dialog.Ok
            Label {
                id: taskSheetMessageLabel
                width: parent.width
                wrapMode: Text.WordWrap
            }
        }
    }

    Popup {
        id: sheetPopup
        objectName: "trackingSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        visible: root.ledger.sheet.isOpen
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: Rectangle {
            radius: Theme.sheetRadius
            color: Theme.window
            border.color: Qt.alpha(Theme.primary, 0.15)
        }
        // Made while open, from its own file: the sheet is compiled only when a meeting is first tracked.
        contentItem: Loader {
            focus: true
            active: sheetPopup.visible
            Component.onCompleted: setSource("CalendarTrackingSheet.qml", { "model": root.ledger.sheet, "focus": true })
        }
    }

    Popup {
        objectName: "newEntrySheetPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        visible: root.newEntrySheet !== null
        // Escape belongs to the sheet, which cancels through its model.
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: Item {}
        Overlay.modal: Rectangle {
            color: Theme.scrim
        }
        // Made for each sheet from its own file, so the sheet is compiled only when first opened.
        contentItem: Loader {
            id: newEntryLoader
            focus: true
            function follow() {
                if (root.newEntrySheet === null)
                    newEntryLoader.source = "";
                else
                    newEntryLoader.setSource("NewEntrySheetPane.qml", { "model": root.newEntrySheet });
            }
            Component.onCompleted: newEntryLoader.follow()
            Connections {
                target: root
                function onNewEntrySheetChanged() { newEntryLoader.follow(); }
            }
        }
    }

    // Made when first shown, then kept.
    PopupLoader {
        wanted: root.ledger.deletionPending
        sourceComponent: Dialog {
            objectName: "deleteAlert"
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            visible: root.ledger.deletionPending
            title: "Delete Entry?"
            closePolicy: Popup.CloseOnEscape
            onClosed: if (root.ledger.deletionPending) root.ledger.cancelDelete()
            contentItem: PlainText {
                text: root.ledger.deletionMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primary
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "cancelDelete"
                    text: "Cancel"
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                    onClicked: root.ledger.cancelDelete()
                }
                Button {
                    objectName: "confirmDelete"
                    text: "Delete"
                    DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                    onClicked: root.ledger.confirmDelete()
                }
            }
        }
    }
}
