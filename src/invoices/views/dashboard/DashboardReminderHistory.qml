import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls

// The latest customer notifications of one invoice: a caption, up to two rows (when, to whom, how
// late), how many older ones there are, or the empty text.
ColumnLayout {
    id: history

    property var reminders: []
    property string olderText
    property string emptyText: "No customer notifications sent yet."
    property string label: "Customer notifications"

    spacing: 4

    RowLayout {
        spacing: 5
        VeltoPhIcon { icon: "envelope-simple"; weight: VeltoIconWeight.Bold; size: 10; foreground: Theme.tint("orange") }
        PlainText {
            text: history.label.toUpperCase()
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
            color: Theme.secondary
        }
    }
    Repeater {
        model: history.reminders
        delegate: RowLayout {
            required property var modelData
            Layout.fillWidth: true
            spacing: 6
            Rectangle { width: 4; height: 4; radius: Theme.tinyRadius; color: Qt.alpha(Theme.tint("orange"), 0.65) }
            PlainText { text: modelData.sent; font.pixelSize: Theme.captionSize; color: Theme.secondary }
            PlainText {
                Layout.fillWidth: true
                Layout.minimumWidth: 40
                text: modelData.recipient
                font.pixelSize: Theme.captionSize
                color: Theme.tertiary
                elide: Text.ElideRight
            }
            PlainText { text: modelData.days; font.pixelSize: Theme.footnoteSize; color: Theme.tertiary }
        }
    }
    PlainText {
        visible: history.olderText.length > 0
        text: history.olderText
        font.pixelSize: Theme.footnoteSize
        color: Theme.tertiary
    }
    PlainText {
        objectName: "historyEmpty"
        visible: history.reminders.length === 0
        text: history.emptyText
        font.pixelSize: Theme.captionSize
        color: Theme.tertiary
    }
}
