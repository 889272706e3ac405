import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The amber pill under the section rows while changes wait for upload; a click opens the panel
// that lists them beside it.
AbstractButton {
    id: pill

    required property SyncAttentionModel model
    /// Set while the backend cannot be reached: the pill says so after its count.
    property bool offline: false
    readonly property color amber: Theme.yellow

    objectName: "syncAttentionPill"
    padding: 8
    focusPolicy: Qt.StrongFocus
    Accessible.name: "Sync attention, " + model.summaryText + (offline ? ", offline" : "")
    ToolTip.visible: hovered
    ToolTip.delay: 800
    ToolTip.text: "Review pending sync issues"
    onClicked: model.toggleSyncIssues()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.sheetRadius
        color: Qt.alpha(pill.amber, pill.hovered || pill.visualFocus ? 0.26 : 0.18)
        border.width: 1
        border.color: Qt.alpha(pill.amber, 0.35)
    }

    contentItem: RowLayout {
        spacing: 11

        VeltoPhIcon {
            icon: "warning"
            weight: VeltoIconWeight.Fill
            size: 24
            foreground: pill.amber
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            PlainText {
                Layout.fillWidth: true
                text: "Sync attention"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: pill.palette.windowText
            }

            PlainText {
                objectName: "syncCountText"
                Layout.fillWidth: true
                text: pill.model.summaryText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Qt.alpha(pill.palette.windowText, 0.62)
            }

            // A line of its own: "10 changes waiting · offline" does not fit the sidebar's width.
            PlainText {
                objectName: "syncOfflineText"
                Layout.fillWidth: true
                visible: pill.offline
                text: "Offline"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Qt.alpha(pill.palette.windowText, 0.62)
            }
        }

        Item {
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12

            VeltoPhIcon {
                anchors.centerIn: parent
                icon: "caret-right"
                weight: VeltoIconWeight.Bold
                size: 9
                foreground: Qt.alpha(pill.palette.windowText, 0.42)
            }
        }
    }

    // Made when first shown, then kept.
    PopupLoader {
        wanted: pill.model.isSyncIssuesPresented
        sourceComponent: SyncIssuesPopover {
            parent: pill
            x: pill.width + 8
            y: Math.min(0, -height / 2 + pill.height / 2)
            model: pill.model
            amber: pill.amber
        }
    }
}
