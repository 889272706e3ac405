import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.InvoiceRows

// The latest customer notifications of one invoice: a caption, one row per shown entry (when, to
// whom, how late), a line for the older ones left out, or the empty text. Nothing at all when there
// are none and no empty text.
ColumnLayout {
    id: view

    /// Rows with sentText, recipientText ("→ address") and daysText ("· 12d past due").
    required property var reminders
    property string emptyText: ""
    required property int maxEntries
    required property string label

    readonly property int hiddenCount: Math.max(0, reminders.length - Math.max(0, maxEntries))

    visible: reminders.length > 0 || emptyText.length > 0
    spacing: 4

    RowLayout {
        spacing: 5
        VeltoPhIcon {
            icon: "envelope-simple"
            weight: VeltoIconWeight.Bold
            size: 10
            foreground: Theme.orange
        }
        PlainText {
            text: view.label.toUpperCase()
            color: Theme.secondary
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
        }
    }
    Repeater {
        model: view.reminders.slice(0, Math.max(0, view.maxEntries))
        delegate: RowLayout {
            required property var modelData
            objectName: "reminderRow"
            Layout.fillWidth: true
            spacing: 6
            Rectangle { width: 4; height: 4; radius: Theme.tinyRadius; color: Qt.alpha(Theme.orange, 0.65) }
            PlainText { text: modelData.sentText; color: Theme.secondary; font.pixelSize: Theme.captionSize }
            PlainText {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: modelData.recipientText
                color: Theme.tertiary
                font.pixelSize: Theme.captionSize
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            PlainText { text: modelData.daysText; color: Theme.tertiary; font.pixelSize: Theme.footnoteSize }
        }
    }
    PlainText {
        objectName: "olderNotifications"
        visible: view.hiddenCount > 0
        text: InvoiceReminderTexts.olderText(view.hiddenCount)
        color: Theme.tertiary
        font.pixelSize: Theme.footnoteSize
    }
    PlainText {
        objectName: "reminderEmptyText"
        visible: view.reminders.length === 0
        text: view.emptyText
        color: Theme.tertiary
        font.pixelSize: Theme.captionSize
    }
}
