import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components

// The sections column until the full sidebar arrives: one row per section, click to select.
Item {
    id: root

    required property MainWindowModel model
    property MainWindowColors colors
    readonly property MainWindowNavigation navigation: model.navigation
    readonly property var rows: [SidebarItem.Tracking, SidebarItem.Summary, SidebarItem.AIReports,
        SidebarItem.Clients, SidebarItem.Estimates, SidebarItem.Invoices, SidebarItem.CategoryReview,
        SidebarItem.Team]
    readonly property var titles: ["Tracking", "Rules", "Reports", "Summary", "External Work", "Clients",
        "Estimates", "Invoices", "Workspace"]
    readonly property var icons: ["play-circle", "tree-structure", "sparkle", "chart-bar-horizontal", "tray",
        "buildings", "calculator", "file-text", "building-office"]

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 38
        spacing: 0

        Repeater {
            model: root.rows
            delegate: AbstractButton {
                id: row
                required property int modelData
                required property int index
                readonly property bool selected: root.navigation.sidebarSelection === modelData
                objectName: "sidebarRow" + modelData
                Layout.fillWidth: true
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                onClicked: root.navigation.sidebarSelection = modelData
                Shortcut {
                    sequence: "Ctrl+" + (row.index + 1)
                    onActivated: row.clicked()
                }
                background: Rectangle {
                    radius: 10
                    color: row.selected ? root.colors.accent : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 11
                    VeltoPhIcon {
                        Layout.leftMargin: 8
                        icon: root.icons[row.modelData]
                        weight: row.selected ? VeltoIconWeight.Duotone : VeltoIconWeight.Regular
                        size: 22
                        foreground: row.selected ? "white" : root.colors.secondary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.titles[row.modelData]
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: row.selected ? "white" : root.colors.primaryText
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
