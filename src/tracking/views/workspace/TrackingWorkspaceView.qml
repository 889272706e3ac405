import QtQuick
import QtQuick.Controls
import Velto.Ledger
import Velto.Sheets
import Velto.TrackingWorkspace

// The Tracking screen: the task list beside the ledger, split by a divider the person drags.
SplitView {
    id: root

    required property TrackingLedgerViewModel ledger
    /// The searches: the task list reads `effectiveSearchText` and writes `localSearchText`.
    required property TrackingWorkspaceModel workspace
    /// The task list.
    property Component taskPane
    property SheetFactory sheets: null
    /// Makes the host of the task sheet a ledger row's "Edit Task" opens (see TrackingLedgerView).
    property Component taskSheet: null
    /// The window's task search.
    property string searchText

    Binding {
        target: root.workspace
        property: "searchText"
        value: root.searchText
    }

    orientation: Qt.Horizontal

    Item {
        objectName: "taskPane"
        // The day editor's grid needs the screen's width: the task list steps aside while it shows.
        visible: !root.ledger.dayEditor.editing
        SplitView.minimumWidth: 248
        // Grows with the window, so the timer card's clock and note have room at large sizes.
        SplitView.preferredWidth: Math.round(Math.min(380, Math.max(288, root.width * 0.34)))
        SplitView.maximumWidth: 520
        Loader {
            anchors.fill: parent
            anchors.rightMargin: 8
            sourceComponent: root.taskPane
        }
    }

    Item {
        objectName: "ledgerPane"
        SplitView.minimumWidth: 300
        SplitView.preferredWidth: 480
        SplitView.fillWidth: true
        TrackingLedgerView {
            anchors.fill: parent
            anchors.leftMargin: 8
            ledger: root.ledger
            sheets: root.sheets
            taskSheet: root.taskSheet
        }
    }
}
