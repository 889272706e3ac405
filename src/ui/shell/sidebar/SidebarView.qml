import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components
import Velto.Sidebar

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

    implicitWidth: 182
    implicitHeight: 560

    SidebarSectionsModel {
        id: sections
        environment: root.environment
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title-bar strip: the desktop keeps the frame, so only the minimum height is left.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 28
        }

        ScrollView {
            id: sectionScroll
            objectName: "sectionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOff
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            contentWidth: availableWidth

            Column {
                width: sectionScroll.availableWidth
                spacing: 0

                Repeater {
                    model: sections.visibleItems

                    delegate: SidebarSectionRow {
                        required property var modelData
                        width: parent.width
                        item: modelData.item
                        title: modelData.title
                        iconName: modelData.icon
                        position: modelData.position
                        selected: root.selection === modelData.item
                        accentHex: sections.appAccentColorHex
                        onClicked: root.selectionRequested(modelData.item)
                    }
                }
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
}
