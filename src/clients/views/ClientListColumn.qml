import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The client list: title, sort control, search and the archived switch over the client cards or
// the empty state. Up and Down walk the list while the keyboard is anywhere in this column (the
// search field included), and only then.
FocusScope {
    id: column

    required property ClientsViewModel screen
    readonly property Item searchInput: search.field

    objectName: "clientListColumn"

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
            event.accepted = column.screen.handleListKey(event.key);
    }

    // The search field takes the keyboard shortly after the screen shows, or after a navigation,
    // unless an editor opened in that moment: its field keeps what the person types next.
    Timer {
        id: focusTimer
        interval: 150
        onTriggered: {
            if (!column.screen.inspector.isOpen)
                search.isFocused = true;
        }
    }
    Connections {
        target: column.screen
        function onFocusSearchRequested() { focusTimer.restart(); }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 8
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    text: qsTr("CLIENTS")
                    font.pixelSize: Theme.footnoteSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    color: Theme.tertiary
                }
                Item { Layout.fillWidth: true }
                ClientSortPicker {
                    modes: column.screen.sortModes
                    current: column.screen.sortModeRaw
                    onPicked: raw => column.screen.sortModeRaw = raw
                }
            }
            SearchField {
                id: search
                objectName: "clientSearch"
                Layout.fillWidth: true
                placeholderText: qsTr("Search clients")
                text: column.screen.searchText
                onTextChanged: column.screen.searchText = text
                keyHandlers: [column]
            }
            CheckBox {
                objectName: "showArchivedClients"
                text: qsTr("Show archived clients")
                font.pixelSize: Theme.captionSize
                checked: column.screen.showArchivedClients
                onToggled: column.screen.showArchivedClients = checked
            }
        }

        ListView {
            id: list
            objectName: "clientList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: column.screen.clients
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: ClientRowCard {
                screen: column.screen
            }
            // The selected card stays in view while the arrows walk the list.
            Connections {
                target: column.screen
                function onSelectionChanged() {
                    const row = column.screen.clients.rowOfId(column.screen.selectedClientId);
                    if (row >= 0)
                        list.positionViewAtIndex(row, ListView.Contain);
                }
            }

            ColumnLayout {
                objectName: "clientsEmptyState"
                visible: list.count === 0
                width: list.width
                height: Math.max(120, list.height)
                spacing: 12
                Item { Layout.fillHeight: true }
                VeltoPhIcon {
                    Layout.alignment: Qt.AlignHCenter
                    icon: "buildings"
                    weight: VeltoIconWeight.Regular
                    size: 32
                    foreground: Theme.tertiary
                }
                PlainText {
                    objectName: "clientsEmptyText"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    text: column.screen.emptyText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.calloutSize
                    color: Theme.secondary
                }
                Item { Layout.fillHeight: true }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }
    }
}
