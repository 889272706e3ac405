import QtQuick
import Velto.BulkEditor
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One day's entries as a grid: the day and "Add Row" above, the rows under pinned column titles,
// the total, the save state and the buttons below. Ctrl+N adds a row, Ctrl+Return saves and
// Escape leaves; each first commits the cell being typed in.
FocusScope {
    id: root

    required property BulkTimeEntryEditorViewModel editor
    readonly property real gridWidth: gridColumns.total

    BulkGridColumns {
        id: gridColumns
        objectName: "gridColumns"
        availableWidth: gridArea.width - 24
    }
    /// A row's edit-task button; the host presents the task sheet.
    signal taskEditRequested(string taskId)

    Connections {
        target: root.editor
        function onTaskEditRequested(taskId) { root.taskEditRequested(taskId) }
    }

    function editorKey(event) {
        if (event.modifiers === Qt.ControlModifier && event.key === Qt.Key_N)
            return "add";
        if (event.modifiers & Qt.ControlModifier && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter))
            return "save";
        if (event.modifiers === Qt.NoModifier && event.key === Qt.Key_Escape)
            return "done";
        return "";
    }
    function focusRow(index, step) {
        if (index < 0 || index >= list.count)
            return;
        list.positionViewAtIndex(index, ListView.Contain);
        const item = list.itemAtIndex(index);
        if (item)
            item.focusEdge(step);
    }

    implicitWidth: 928 + 24
    implicitHeight: 480
    // Claimed before any window shortcut, so Ctrl+N adds a row here rather than a task.
    Keys.onShortcutOverride: event => event.accepted = editorKey(event) !== ""
    Keys.onPressed: event => {
        const key = editorKey(event);
        if (key === "add")
            editor.addRow();
        else if (key === "save")
            editor.saveIfChanged();
        else if (key === "done")
            editor.finish();
        else
            return;
        event.accepted = true;
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "editorHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 12
            PlainText {
                objectName: "dayTitle"
                text: root.editor.dayTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
            }
            Item { Layout.fillWidth: true }
            NeutralBorderedButtonStyle {
                objectName: "bulkTimeEntry.addRow"
                focusPolicy: Qt.NoFocus
                font.pixelSize: Theme.calloutSize
                topPadding: 3
                bottomPadding: 3
                onClicked: root.editor.addRow()
                contentItem: VeltoLabel {
                    title: "Add Row"
                    icon: "plus"
                    weight: VeltoIconWeight.Regular
                    size: 16
                    color: Theme.primary
                    font.pixelSize: Theme.calloutSize
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.alpha(Theme.primary, 0.1)
        }

        Item {
            id: gridArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Flickable {
                id: sideways
                objectName: "gridScroll"
                anchors.fill: parent
                contentWidth: Math.max(width, root.gridWidth + 24)
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.horizontal: ScrollBar {
                    visible: sideways.contentWidth > sideways.width
                    policy: ScrollBar.AlwaysOn
                }

                ListView {
                    id: list
                    objectName: "rowsList"
                    // Inset like the header bar above, with room below for the sideways scroll bar.
                    x: 12
                    width: sideways.contentWidth - 24
                    height: sideways.height - 12
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.editor.rows
                    headerPositioning: ListView.OverlayHeader
                    activeFocusOnTab: false
                    header: Item {
                        z: 2
                        width: list.width
                        height: columnTitles.height
                        BulkTimeEntrySpreadsheetHeader {
                            id: columnTitles
                            objectName: "columnTitles"
                            columns: gridColumns
                        }
                    }
                    footer: Item {
                        width: list.width
                        height: root.editor.isEmpty ? emptyText.implicitHeight : 0
                        PlainText {
                            id: emptyText
                            objectName: "emptyText"
                            visible: root.editor.isEmpty
                            anchors.left: parent.left
                            anchors.right: parent.right
                            padding: 12
                            text: "No entries on this day yet. Add a row to create one."
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.bodySize
                            color: Theme.secondary
                            elide: Text.ElideRight
                        }
                    }
                    ScrollBar.vertical: ScrollBar {
                        parent: gridArea
                        x: gridArea.width - width
                        y: 0
                        height: gridArea.height
                        policy: ScrollBar.AsNeeded
                    }
                    delegate: BulkTimeEntryDraftRow {
                        editor: root.editor
                        columns: gridColumns
                        onLeaveRow: step => root.focusRow(index + step, step)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.alpha(Theme.primary, 0.1)
        }

        RowLayout {
            objectName: "editorFooter"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 12
            PlainText {
                objectName: "totalText"
                text: "Total: " + root.editor.totalText
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
                color: Theme.primary
            }
            VeltoLabel {
                objectName: "savedLabel"
                visible: root.editor.didSave
                title: "Saved"
                icon: "check-circle"
                weight: VeltoIconWeight.Fill
                size: 16
                color: Theme.green
                palette.windowText: Theme.green // the icon is green too
                font.pixelSize: Theme.bodySize
            }
            PlainText {
                objectName: "validationMessage"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: root.editor.validationMessage
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                color: Theme.red
                elide: Text.ElideRight
            }
            Item { Layout.fillWidth: true; visible: !root.editor.validationMessage }
            RoomyNeutralButtonStyle {
                objectName: "bulkTimeEntry.discardChanges"
                visible: root.editor.hasUnsavedChanges
                focusPolicy: Qt.NoFocus
                text: "Discard Changes"
                onClicked: root.editor.discard()
            }
            RoomyNeutralButtonStyle {
                objectName: "bulkTimeEntry.saveChanges"
                visible: root.editor.hasUnsavedChanges
                focusPolicy: Qt.NoFocus
                prominent: true
                text: "Save Changes"
                onClicked: root.editor.save()
            }
            RoomyNeutralButtonStyle {
                objectName: "bulkTimeEntry.done"
                visible: !root.editor.hasUnsavedChanges
                focusPolicy: Qt.NoFocus
                text: "Done"
                onClicked: root.editor.finish()
            }
        }
    }
}
