import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// Reports made here and not yet on the server, with Sync Now (a spinner while it runs).
Rectangle {
    id: root

    required property AIReportsScreenModel model

    objectName: "pendingBar"
    implicitHeight: row.implicitHeight + 12
    color: Qt.alpha(Theme.orange, 0.06)

    RowLayout {
        id: row
        x: 12
        y: 6
        width: parent.width - 24
        spacing: 6
        VeltoPhIcon {
            icon: "arrow-clockwise"
            weight: VeltoIconWeight.Regular
            size: 12
        }
        PlainText {
            objectName: "pendingText"
            Layout.fillWidth: true
            text: root.model.status.pendingSyncText
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
        Spinner {
            visible: root.model.isSyncing
            implicitWidth: 14
            implicitHeight: 14
        }
        NeutralBorderedButtonStyle {
            objectName: "syncNowButton"
            visible: !root.model.isSyncing
            text: "Sync Now"
            font.pixelSize: Theme.captionSize
            topPadding: 2
            bottomPadding: 2
            Accessible.name: "Sync pending reports now"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Upload the reports made on this computer"
            onClicked: root.model.syncPendingReportsNow()
            Keys.onReturnPressed: clicked()
        }
    }
}
