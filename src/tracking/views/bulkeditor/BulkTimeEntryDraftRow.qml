import QtQuick
import Velto.BulkEditor
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One row of the grid: start, end, the task with its client and project, the note, the duration
// and the row's buttons. Tab walks the row's cells and then on to the next row.
Item {
    id: row

    required property BulkTimeEntryEditorViewModel editor
    required property BulkGridColumns columns
    required property int index
    required property string rowId
    required property string startText
    required property string endText
    required property bool isRunning
    required property bool hasTask
    required property string taskTitle
    required property string dotColor
    required property string assignmentPath
    required property string note
    required property string durationText
    /// Asked to move focus to the next (1) or previous (-1) row.
    signal leaveRow(int step)

    readonly property var focusChain: (isRunning ? [startCell] : [startCell, endCell])
        .concat(hasTask ? [assignmentButton, editTaskButton] : [assignmentButton])
        .concat(isRunning ? [noteCell, duplicateButton] : [noteCell, duplicateButton, deleteButton])

    function focusEdge(step) {
        const chain = focusChain;
        chain[step > 0 ? 0 : chain.length - 1].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }
    function moveFocus(from, step) {
        const at = focusChain.indexOf(from) + step;
        if (at < 0 || at >= focusChain.length)
            row.leaveRow(step);
        else
            focusChain[at].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    objectName: "bulkTimeEntry.spreadsheetRow"
    width: columns.total
    height: 34

    AccentTextModifier { id: accent }

    Rectangle {
        anchors.fill: parent
        color: Qt.alpha(Theme.controlBackground, 0.38)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.alpha(Theme.primary, 0.1)
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter

        BulkTimeEntryTimeCell {
            id: startCell
            width: row.columns.start
            anchors.verticalCenter: parent.verticalCenter
            editor: row.editor
            rowId: row.rowId
            cell: BulkTimeEntryEditorViewModel.Start
            shownText: row.startText
            Keys.onTabPressed: row.moveFocus(startCell, 1)
            Keys.onBacktabPressed: row.moveFocus(startCell, -1)
        }

        Item {
            width: row.columns.end
            height: 34
            BulkTimeEntryTimeCell {
                id: endCell
                visible: !row.isRunning
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                editor: row.editor
                rowId: row.rowId
                cell: BulkTimeEntryEditorViewModel.End
                shownText: row.endText
                Keys.onTabPressed: row.moveFocus(endCell, 1)
                Keys.onBacktabPressed: row.moveFocus(endCell, -1)
            }
            PlainText {
                objectName: "nowText"
                visible: row.isRunning
                anchors.fill: parent
                leftPadding: 8
                rightPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: "now"
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: accent.color
            }
        }

        AbstractButton {
            id: assignmentButton
            objectName: "assignmentButton"
            // The edit-task button shares the column: 28 points and a 2-point gap.
            width: row.hasTask ? row.columns.task - 30 : row.columns.task
            height: 34
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            focusPolicy: Qt.StrongFocus
            Keys.onTabPressed: row.moveFocus(assignmentButton, 1)
            Keys.onBacktabPressed: row.moveFocus(assignmentButton, -1)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: row.editor.openPopover(row.rowId)
            background: Rectangle {
                radius: Theme.radius
                color: "transparent"
                border.width: assignmentButton.activeFocus ? 1 : 0
                border.color: Qt.alpha(Theme.primary, 0.25)
            }
            contentItem: RowLayout {
                spacing: 8
                Rectangle {
                    objectName: "taskDot"
                    Layout.preferredWidth: 8
                    Layout.preferredHeight: 8
                    radius: Theme.smallRadius
                    color: HexColor.fromHex(row.dotColor)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    PlainText {
                        objectName: "taskTitle"
                        Layout.fillWidth: true
                        text: row.taskTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.Medium
                        color: row.hasTask ? Theme.primary : Theme.secondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    PlainText {
                        objectName: "assignmentPath"
                        Layout.fillWidth: true
                        visible: row.assignmentPath.length > 0
                        text: row.assignmentPath
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.footnoteSize
                        color: Theme.secondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                VeltoPhIcon {
                    Layout.leftMargin: 6
                    icon: "caret-down"
                    weight: VeltoIconWeight.Regular
                    size: 16
                    foreground: Qt.alpha(Theme.primary, 0.3)
                }
            }

            BulkEntryAssignmentPopover {
                id: popover
                y: assignmentButton.height
                editor: row.editor
                rowId: row.rowId
            }
        }

        Item {
            visible: row.hasTask
            width: 30
            height: 34
            BulkRowIconButton {
                id: editTaskButton
                objectName: "editTask"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                icon.name: "pencil-simple"
                iconSize: 13
                iconColor: Theme.secondary
                toolTipText: "Edit task"
                onClicked: row.editor.editTask(row.rowId)
                Keys.onTabPressed: row.moveFocus(editTaskButton, 1)
                Keys.onBacktabPressed: row.moveFocus(editTaskButton, -1)
            }
        }

        BulkTimeEntryNoteCell {
            id: noteCell
            width: row.columns.note
            anchors.verticalCenter: parent.verticalCenter
            editor: row.editor
            rowId: row.rowId
            shownText: row.note
            Keys.onTabPressed: row.moveFocus(noteCell, 1)
            Keys.onBacktabPressed: row.moveFocus(noteCell, -1)
        }

        PlainText {
            objectName: "durationText"
            width: row.columns.duration
            height: 34
            leftPadding: 8
            rightPadding: 8
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            text: row.durationText
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            color: row.isRunning ? accent.color : Theme.primary
        }

        Item {
            width: row.columns.actions
            height: 34
            Row {
                anchors.centerIn: parent
                BulkRowIconButton {
                    id: duplicateButton
                    objectName: "bulkTimeEntry.duplicateRow"
                    icon.name: "copy"
                    toolTipText: "Duplicate row"
                    onClicked: row.editor.duplicateRow(row.rowId)
                    Keys.onTabPressed: row.moveFocus(duplicateButton, 1)
                    Keys.onBacktabPressed: row.moveFocus(duplicateButton, -1)
                }
                BulkRowIconButton {
                    id: deleteButton
                    objectName: "deleteRow"
                    visible: !row.isRunning
                    icon.name: "trash"
                    toolTipText: "Delete row"
                    onClicked: row.editor.deleteRow(row.rowId)
                    Keys.onTabPressed: row.moveFocus(deleteButton, 1)
                    Keys.onBacktabPressed: row.moveFocus(deleteButton, -1)
                }
                Item {
                    objectName: "runningMarker"
                    visible: row.isRunning
                    width: 36
                    height: 28
                    ToolTip.text: "Running entry"
                    ToolTip.visible: markerHover.hovered
                    ToolTip.delay: 600
                    HoverHandler { id: markerHover }
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        icon: "timer"
                        weight: VeltoIconWeight.Regular
                        size: 16
                        foreground: accent.color
                    }
                }
            }
        }
    }
}
