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
    readonly property var rows: ["Tracking", "Summary", "Reports", "Clients", "Estimates", "Invoices", "Rules",
        "Workspace"]
    readonly property var icons: ["play-circle", "chart-bar-horizontal", "sparkle", "buildings", "calculator",
        "file-text", "tree-structure", "building-office"]

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 38
        spacing: 0

        Repeater {
            model: root.rows
            delegate: AbstractButton {
                id: row
                required property string modelData
                required property int index
                readonly property bool selected: root.navigation.selection === modelData
                objectName: "sectionRow_" + modelData
                Layout.fillWidth: true
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                onClicked: root.navigation.select(modelData)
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
                        icon: root.icons[row.index]
                        weight: row.selected ? VeltoIconWeight.Duotone : VeltoIconWeight.Regular
                        size: 22
                        foreground: row.selected ? "white" : root.colors.secondary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData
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
