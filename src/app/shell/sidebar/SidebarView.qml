import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The main window's left column: workspace header, section list with the sync-attention panel,
// the what's-new row and the account row.
//
// The main window owns the selection and the workspace tab. It binds them to `selection` (a
// section's raw value, "" for none) and `workspaceSection` ("members", "integrations",
// "externalWork"), and applies the sidebar's requests from `selectionRequested` and
// `workspaceSectionRequested` to its own state. The sidebar's view state starts afresh with
// each instance.
Item {
    id: root

    required property SidebarEnvironment environment
    property string selection: ""
    property string workspaceSection: "members"

    signal selectionRequested(string item)
    signal workspaceSectionRequested(string section)

    readonly property real contentWidth: Math.max(0, width - 16)
    // The widest the column may be: the desktop's fonts run wider than the 182 points it was drawn
    // for. One width whichever workspace, person, role or notice shows, so the column never jumps
    // when they change; a name that does not fit is elided and given whole in a tooltip.
    readonly property real idealWidth: 240
    // Rows close up where the column is short (the desktop's menu bar takes a strip the window
    // keeps), so every section stays in sight; below that the list scrolls.
    readonly property real sectionRowHeight: Math.max(30, Math.min(42, Math.floor(
        (sectionScroll.height - syncSlot.height) / Math.max(1, sectionRows.count))))

    implicitWidth: idealWidth
    implicitHeight: 560

    SidebarSectionsModel {
        id: sections
        environment: root.environment
    }

    WorkspaceSelectorModel {
        id: workspaceSelector
        environment: root.environment
        onSelectionRequested: item => root.selectionRequested(item)
        onWorkspaceSectionRequested: section => root.workspaceSectionRequested(section)
    }

    AccountMenuModel {
        id: account
        environment: root.environment
    }

    SyncAttentionModel {
        id: syncAttention
        environment: root.environment
    }

    WhatsNewRowModel {
        id: whatsNew
        environment: root.environment
    }

    SidebarImageChanges {
        id: imageChanges
        environment: root.environment
    }

    ModifierKeyMonitor {
        id: commandKey
    }

    // Controls take the style's palette rather than the window's; this one hands the window's,
    // which follows the appearance, to every control inside it.
    Control {
        id: frame
        anchors.fill: parent
        padding: 0
        palette.window: root.palette.window
        palette.windowText: root.palette.windowText
        palette.base: root.palette.base
        palette.alternateBase: root.palette.alternateBase
        palette.text: root.palette.text
        palette.button: root.palette.button
        palette.buttonText: root.palette.buttonText
        palette.highlight: root.palette.highlight
        palette.highlightedText: root.palette.highlightedText
        palette.placeholderText: root.palette.placeholderText
        palette.light: root.palette.light
        palette.midlight: root.palette.midlight
        palette.mid: root.palette.mid
        palette.dark: root.palette.dark
        palette.shadow: root.palette.shadow
        palette.toolTipBase: root.palette.toolTipBase
        palette.toolTipText: root.palette.toolTipText

        contentItem: ColumnLayout {
        spacing: 0

        // Title-bar strip: the desktop keeps the frame, so only the minimum height is left.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 28
        }

        WorkspaceHeader {
            id: workspaceHeader
            Layout.preferredWidth: root.contentWidth
            Layout.leftMargin: 8
            Layout.bottomMargin: 10
            model: workspaceSelector
            onChangeLogoRequested: imagePicker.choose("logo")
            onRemoveLogoRequested: imageChanges.removeWorkspaceLogo()
        }

        ScrollView {
            id: sectionScroll
            objectName: "sectionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Whatever the column leaves, whatever the rows ask.
            Layout.preferredHeight: 0
            // A short window with the sync and offline rows shown leaves less than the sections
            // ask: the bar then says there is more.
            ScrollBar.vertical.policy: contentHeight > height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            contentWidth: availableWidth

            Column {
                width: sectionScroll.availableWidth
                spacing: 0

                Repeater {
                    id: sectionRows
                    model: sections.visibleItems

                    delegate: SidebarSectionRow {
                        required property var modelData
                        width: parent.width
                        item: modelData.item
                        title: modelData.title
                        iconName: modelData.icon
                        position: modelData.position
                        selected: root.selection === modelData.item
                        accentColor: sections.accentColor
                        textOnAccentColor: sections.textOnAccentColor
                        rowHeight: root.sectionRowHeight
                        showsShortcutBadge: commandKey.isCommandKeyPressed
                        onClicked: root.selectionRequested(modelData.item)
                    }
                }

                SidebarSlideIn {
                    id: syncSlot
                    objectName: "syncAttentionSlot"
                    width: parent.width
                    shown: syncAttention.hasWaiting
                    contentHeight: pill.implicitHeight

                    // Made only while it shows or moves: the window draws a hidden pill's items
                    // every frame too.
                    Loader {
                        id: pill
                        width: parent.width
                        active: syncSlot.shown || syncSlot.visible
                        sourceComponent: SyncAttentionPill {
                            model: syncAttention
                            offline: offlineSlot.connection !== null && !offlineSlot.connection.reachable
                        }
                    }
                }
            }
        }

        // Out of reach of the backend: what is shown is the store's. With something waiting the
        // sync pill says it instead, so the column keeps one row for it.
        SidebarSlideIn {
            id: offlineSlot
            objectName: "offlineSlot"
            readonly property QtObject connection: root.environment ? root.environment.backendConnection : null
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            shown: connection !== null && !connection.reachable && !syncAttention.hasWaiting
            contentHeight: offlineRowSlot.implicitHeight

            // Made only while it shows or moves, as the sync pill is.
            Loader {
                id: offlineRowSlot
                width: parent.width
                active: offlineSlot.shown || offlineSlot.visible
                sourceComponent: RowLayout {
                    objectName: "offlineStatus"
                    spacing: 8
                    ToolTip.visible: offlineHover.hovered
                    ToolTip.delay: 600
                    ToolTip.text: offlineSlot.connection ? offlineSlot.connection.statusText : ""

                    HoverHandler { id: offlineHover }

                    VeltoPhIcon {
                        Layout.leftMargin: 12
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        icon: "cloud-slash"
                        weight: VeltoIconWeight.Regular
                        size: 14
                        foreground: Theme.secondary
                    }
                    // Two lines: "Last updated today at 14:02" does not fit beside the label.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        PlainText {
                            text: "Offline"
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.DemiBold
                            color: root.palette.windowText
                        }
                        PlainText {
                            objectName: "offlineLastUpdated"
                            Layout.fillWidth: true
                            text: offlineSlot.connection ? offlineSlot.connection.lastUpdatedText : ""
                            font.pixelSize: Theme.captionSize
                            elide: Text.ElideRight
                            color: Theme.secondary
                        }
                    }
                }
            }
        }

        // Leaves once the notes were seen.
        SidebarSlideIn {
            id: whatsNewSlot
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            shown: whatsNew.isShown
            contentHeight: whatsNewRowSlot.implicitHeight
            gap: 10
            duration: 200

            Loader {
                id: whatsNewRowSlot
                width: parent.width
                active: whatsNewSlot.shown || whatsNewSlot.visible
                sourceComponent: WhatsNewRow {
                    model: whatsNew
                }
            }
        }

        AccountRow {
            id: accountRow
            Layout.preferredWidth: root.contentWidth
            Layout.leftMargin: 8
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            model: account
            onChangeAvatarRequested: imagePicker.choose("avatar")
            onRemoveAvatarRequested: imageChanges.removeAvatar()
        }
    }
    }

    // Ctrl with a row's position digit selects it.
    Repeater {
        model: sections.visibleItems

        Item {
            required property var modelData

            Shortcut {
                sequence: "Ctrl+" + modelData.position
                context: Qt.WindowShortcut
                onActivated: root.selectionRequested(modelData.item)
            }
        }
    }

    // Made when an image is first chosen, and kept for the next: its folder listing is read only then.
    PopupLoader {
        id: imagePicker

        function choose(forPurpose) {
            wanted = true;
            item.choose(forPurpose);
        }

        sourceComponent: OpenFileDialog {
            property string purpose: ""

            function choose(forPurpose) {
                purpose = forPurpose;
                openIn(chooser.standardFolder());
            }

            objectName: "sidebarImagePicker"
            parent: Overlay.overlay
            title: "Choose Image"
            nameFilters: ["Images (*.png *.jpg *.jpeg)"]
            onFileChosen: file => {
                if (purpose === "avatar")
                    imageChanges.persistUserAvatar(file);
                else if (purpose === "logo")
                    imageChanges.persistWorkspaceLogo(file);
            }
        }
    }

    // The account's dialogs are made when first shown, then kept.
    PopupLoader {
        wanted: account.showDeleteAccountConfirmation
        sourceComponent: Dialog {
            objectName: "deleteAccountConfirmation"
            parent: Overlay.overlay
            palette: frame.palette
            anchors.centerIn: parent
            width: 380
            modal: true
            title: "Delete account?"
            visible: account.showDeleteAccountConfirmation
            closePolicy: Popup.CloseOnEscape
            onRejected: account.cancelAccountDeletion()
            onAccepted: account.confirmAccountDeletion()

            footer: DialogButtonBox {
                Button {
                    objectName: "cancelDeleteAccountButton"
                    text: "Cancel"
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                Button {
                    objectName: "confirmDeleteAccountButton"
                    text: "Delete Account"
                    palette.buttonText: Theme.destructive
                    DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                    onClicked: account.confirmAccountDeletion()
                }
            }

            Label {
                width: parent.width
                text: "This permanently deletes your Velto account and signs you out. This cannot be undone."
                wrapMode: Text.Wrap
            }
        }
    }

    PopupLoader {
        wanted: account.hasAccountDeletionError
        sourceComponent: Dialog {
            objectName: "accountDeletionFailedAlert"
            parent: Overlay.overlay
            palette: frame.palette
            anchors.centerIn: parent
            width: 380
            modal: true
            title: "Account deletion failed"
            visible: account.hasAccountDeletionError
            closePolicy: Popup.CloseOnEscape
            standardButtons: Dialog.Ok
            onClosed: account.clearAccountDeletionError()

            Label {
                objectName: "accountDeletionErrorText"
                width: parent.width
                text: account.accountDeletionError.length > 0 ? account.accountDeletionError : "Please try again."
                wrapMode: Text.Wrap
            }
        }
    }

    PopupLoader {
        wanted: imageChanges.errorMessage.length > 0
        sourceComponent: Dialog {
            objectName: "imageChangeFailedAlert"
            parent: Overlay.overlay
            palette: frame.palette
            anchors.centerIn: parent
            width: 380
            modal: true
            title: "Image change failed"
            visible: imageChanges.errorMessage.length > 0
            closePolicy: Popup.CloseOnEscape
            standardButtons: Dialog.Ok
            onClosed: imageChanges.dismissError()

            Label {
                objectName: "imageChangeErrorText"
                width: parent.width
                text: imageChanges.errorMessage
                wrapMode: Text.Wrap
            }
        }
    }
}
