import QtQuick
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// This month's reports of the workspace.
Rectangle {
    id: root

    required property AIReportsStatusModel status

    objectName: "usageBar"
    implicitHeight: row.implicitHeight + 8
    color: Qt.alpha(Theme.accent, 0.04)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.status.monthlyAccessibleName

    RowLayout {
        id: row
        x: 12
        y: 4
        width: parent.width - 24
        spacing: 12
        VeltoPhIcon {
            icon: "chart-bar-horizontal"
            weight: VeltoIconWeight.Regular
            size: 11
            foreground: Theme.secondary
        }
        PlainText {
            objectName: "usageText"
            Layout.fillWidth: true
            text: root.status.monthlyText
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }
}
