import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// One delivery attempt: outcome icon, event, the answer or error, and when.
Rectangle {
    id: row

    required property var modelData

    objectName: "deliveryLog-" + modelData.logId
    implicitHeight: layout.implicitHeight + 14
    radius: Theme.radius
    color: Theme.window

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 7
        spacing: 8
        VeltoPhIcon {
            icon: row.modelData.statusKind === "sent" ? "check-circle" : row.modelData.statusKind === "failed" ? "warning" : "clock"
            weight: VeltoIconWeight.Fill
            size: 14
            foreground: row.modelData.statusKind === "sent" ? Theme.greenLabel
                      : row.modelData.statusKind === "failed" ? Theme.redLabel : Theme.secondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            PlainText {
                Layout.fillWidth: true
                text: row.modelData.title
                elide: Text.ElideRight
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "logDetail"
                Layout.fillWidth: true
                text: row.modelData.detail
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.secondary
                font.pixelSize: Theme.footnoteSize
            }
        }
        PlainText {
            text: row.modelData.attemptedText
            color: Theme.secondary
            font.pixelSize: Theme.footnoteSize
        }
    }
}
