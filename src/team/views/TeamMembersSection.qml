import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// Members: the seats caption, the note on removal, then the skeleton, the roster or its empty state.
ColumnLayout {
    id: section

    required property TeamMembersModel members

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        PlainText {
            text: "Members"
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        PlainText {
            objectName: "seatsCaption"
            text: section.members.seatsCaption
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            font.weight: Font.Medium
        }
    }
    PlainText {
        Layout.fillWidth: true
        text: "Removing a member only removes their access. Their existing time entries and workspace records remain linked to this workspace for reporting, invoices, and history."
        wrapMode: Text.WordWrap
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
    }
    PlainText {
        objectName: "rosterOffline"
        visible: section.members.offlineText.length > 0
        Layout.fillWidth: true
        text: section.members.offlineText
        wrapMode: Text.WordWrap
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
    }
    LoadingSkeletonList {
        objectName: "rosterSkeleton"
        visible: section.members.isLoading
        Layout.fillWidth: true
        Layout.minimumHeight: 160
        rowCount: 4
        showsLeadingCircle: true
    }
    Rectangle {
        objectName: "rosterList"
        visible: !section.members.isLoading && section.members.rows.length > 0
        Layout.fillWidth: true
        implicitHeight: rosterColumn.implicitHeight
        radius: Theme.cardRadius
        color: Theme.cardBackground
        clip: true
        // A positioner, not a layout: the rows are made anew whenever the roster changes.
        Column {
            id: rosterColumn
            width: parent.width
            Repeater {
                model: section.members.rows
                delegate: TeamRosterRow {
                    width: rosterColumn.width
                    canManage: section.members.canManage
                    onActionRequested: rowId => section.members.requestAction(rowId)
                }
            }
        }
    }
    ColumnLayout {
        objectName: "rosterEmpty"
        visible: !section.members.isLoading && section.members.rows.length === 0
                 && section.members.offlineText.length === 0
        Layout.fillWidth: true
        Layout.minimumHeight: 180
        spacing: 12
        Item { Layout.fillHeight: true }
        VeltoPhIcon {
            Layout.alignment: Qt.AlignHCenter
            icon: "users"
            weight: VeltoIconWeight.Regular
            size: 36
            foreground: Theme.tertiary
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: "No team members found."
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
        Item { Layout.fillHeight: true }
    }
}
