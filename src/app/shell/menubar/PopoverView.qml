import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.MenuBar
import Velto.Shell
import Velto.Controls

// The menu-bar popover. Signed out: the sign-in view, 320 points wide. Signed in: the active
// timer panel, the sync indicator, the search field, the error banner, the recent or matching
// tasks, and the footer with the dashboard button and the resize grip, at the stored size.
// Down, Up, Return and Escape work from the search field and anywhere in the content.
FocusScope {
    id: root

    required property MenuBarExtra extra
    required property bool signedIn
    // The IdlePromptModel: its question is answered inside the popover.
    required property QtObject idlePromptModel
    // The taxonomy sync service (isSyncing, lastErrorMessage); none while it is not there.
    property QtObject syncService: null
    // The backend's reachability (reachable, statusText); none while it is not there.
    property QtObject backendConnection: null
    // Shown while nobody is signed in.
    property Component signInView: null
    // The summary strip under the timer panel; given by the scene.
    property Component summaryView: null

    signal openDashboard()
    // Escape on an empty search: the popover closes.
    signal closeRequested()

    readonly property PopoverModel popover: extra.popover
    readonly property bool isOpen: extra.popoverState.isOpen

    implicitWidth: signedIn ? extra.popoverSize.width : 320
    implicitHeight: signedIn ? extra.popoverSize.height : (signIn.item ? signIn.item.implicitHeight : 460)

    // Every opening puts the typing into the search field, the first one too: the field takes
    // the focus now and again once the window is active (a window not yet active drops it).
    function takeFocus() {
        searchField.isFocused = true;
        searchField.field.forceActiveFocus();
        root.popover.contentAppeared();
    }
    Connections {
        target: root.Window.window
        function onActiveChanged() {
            if (root.Window.window.active && root.signedIn && root.isOpen)
                searchField.field.forceActiveFocus();
        }
    }

    onIsOpenChanged: if (isOpen && signedIn) takeFocus()
    onSignedInChanged: if (signedIn) takeFocus()
    Component.onCompleted: if (signedIn) takeFocus()

    Loader {
        id: signIn
        objectName: "signedOutContent"
        active: !root.signedIn && root.signInView !== null
        width: 320
        height: root.height
        sourceComponent: root.signInView
    }

    // Handles the list keys for the search field and the content.
    Item {
        id: keyHandler
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Down)
                event.accepted = root.popover.moveSelectionDown();
            else if (event.key === Qt.Key_Up)
                event.accepted = root.popover.moveSelectionUp();
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                event.accepted = root.popover.activateSelection();
            else if (event.key === Qt.Key_Escape) {
                if (!root.popover.clearSearch())
                    root.closeRequested();
                event.accepted = true;
            }
        }
    }

    Rectangle {
        id: surface
        objectName: "signedInContent"
        visible: root.signedIn
        anchors.fill: parent
        radius: Theme.sheetRadius
        clip: true
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.alpha(Theme.window, 0.98)
            }
            GradientStop { position: 1; color: Theme.controlBackground }
        }
        Keys.forwardTo: [keyHandler]

        IdlePromptOverlay {
            anchors.fill: parent
            model: root.idlePromptModel

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ActiveTimerView {
                    objectName: "activeTimer"
                    model: root.extra.activeTimer
                    Layout.fillWidth: true
                }

                Rectangle {
                    objectName: "syncIndicator"
                    visible: root.syncService !== null && root.syncService.isSyncing && root.isOpen
                    color: Theme.window
                    Layout.fillWidth: true
                    implicitHeight: syncRow.implicitHeight + 10

                    RowLayout {
                        id: syncRow
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        spacing: 6
                        BusyIndicator {
                            running: syncRow.visible
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                            padding: 0
                        }
                        PlainText {
                            text: qsTr("Syncing…")
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondary
                        }
                        Item { Layout.fillWidth: true }
                    }
                }

                SearchField {
                    id: searchField
                    objectName: "popoverSearch"
                    text: root.popover.searchText
                    onTextChanged: root.popover.searchText = text
                    keyHandlers: [keyHandler]
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 12
                    Layout.bottomMargin: 4
                }

                // Out of reach of the backend, one calm line says so and when it last answered;
                // the tasks below are the store's.
                PlainText {
                    objectName: "errorBanner"
                    readonly property bool offline: root.backendConnection !== null
                                                    && !root.backendConnection.reachable
                    visible: offline || (root.syncService !== null && root.syncService.lastErrorMessage.length > 0)
                    text: offline ? root.backendConnection.statusText
                                  : (root.syncService ? root.syncService.lastErrorMessage : "")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.footnoteSize
                    color: offline ? Theme.secondary : Theme.red
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 4
                }

                PlainText {
                    objectName: "sectionHeader"
                    text: root.popover.sectionTitle
                    font.pixelSize: Theme.footnoteSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    color: Theme.secondary
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 6
                    Layout.bottomMargin: 4
                }

                ListView {
                    id: list
                    objectName: "taskList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 60
                    clip: true
                    model: root.popover.tasks
                    boundsBehavior: Flickable.StopAtBounds
                    currentIndex: root.popover.selectedIndex
                    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    delegate: TaskRowView {
                        required property int index
                        width: ListView.view.width
                        onTimerTapped: root.popover.toggleTaskAt(index)
                    }

                    PlainText {
                        objectName: "emptyText"
                        visible: root.popover.count === 0
                        width: list.width
                        topPadding: 20
                        bottomPadding: 20
                        horizontalAlignment: Text.AlignHCenter
                        text: root.popover.emptyText
                        font.pixelSize: Theme.bodySize
                        color: Theme.secondary
                    }

                    ScrollFadeModifier {
                        target: list
                        length: 24
                        color: Theme.controlBackground
                    }
                }

                // Under the list, above the footer. The loader sits outside the layout: the layout
                // reads only the slot's implicit height, so the summary's arrival or change of size
                // never changes the layout's children while it arranges them.
                Item {
                    objectName: "summarySlot"
                    visible: summaryLoader.active
                    implicitHeight: summaryLoader.item ? summaryLoader.item.implicitHeight : 0
                    Layout.fillWidth: true
                    Loader {
                        id: summaryLoader
                        width: parent.width
                        active: root.summaryView !== null && root.signedIn
                        sourceComponent: root.summaryView
                    }
                }

                RowLayout {
                    objectName: "footer"
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 6

                    AbstractButton {
                        objectName: "dashboardButton"
                        implicitWidth: 24
                        implicitHeight: 24
                        focusPolicy: Qt.NoFocus
                        hoverEnabled: true
                        Accessible.name: qsTr("Open Dashboard")
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Open Dashboard")
                        ToolTip.delay: 600
                        background: Item {}
                        contentItem: Item {
                            VeltoPhIcon {
                                anchors.centerIn: parent
                                icon: "app-window"
                                weight: VeltoIconWeight.Regular
                                size: 14
                                foreground: Theme.secondary
                            }
                        }
                        onClicked: root.openDashboard()
                    }
                    Item { Layout.fillWidth: true }
                    ResizeGripView {
                        objectName: "resizeGrip"
                        popoverSize: root.extra.popoverSize
                    }
                }
            }
        }
    }
}
