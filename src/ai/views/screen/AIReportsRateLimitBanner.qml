import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// "Rate Limit Active" with the wait left, and how many generations wait for it.
Rectangle {
    id: root

    required property AIReportsStatusModel status
    readonly property color orange: Theme.orangeLabel

    objectName: "rateLimitBanner"
    implicitHeight: row.implicitHeight + 12
    color: Qt.alpha(Theme.orange, 0.10)
    Accessible.role: Accessible.StaticText
    Accessible.name: "Rate limit active"
    Accessible.description: "You cannot generate a new report until the rate limit resets"

    RowLayout {
        id: row
        x: 12
        y: 6
        width: parent.width - 24
        spacing: 8
        VeltoPhIcon {
            icon: "warning"
            weight: VeltoIconWeight.Fill
            size: 12
            foreground: root.orange
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PlainText {
                text: "Rate Limit Active"
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "rateLimitStatus"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.status.rateLimitStatus
                color: Theme.secondary
                elide: Text.ElideRight
                font.pixelSize: Theme.footnoteSize
            }
        }
        Row {
            objectName: "queuedBadge"
            visible: root.status.queuedCount >= 1
            spacing: 4
            Accessible.name: root.status.queuedCount + " reports queued"
            ToolTip.visible: queuedHover.hovered
            ToolTip.text: root.status.queuedCount + " report(s) queued for auto-generation when rate limit resets"
            HoverHandler { id: queuedHover }
            VeltoPhIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "clock-counter-clockwise"
                weight: VeltoIconWeight.Regular
                size: 10
                foreground: root.orange
            }
            PlainText {
                text: root.status.queuedCount + " queued"
                color: root.orange
                font.pixelSize: Theme.footnoteSize
            }
        }
    }
}
