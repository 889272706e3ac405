import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The invoice's details: number, client, dates, status and the notes (editable while a draft).
SettingsCardModifier {
    id: card

    required property InvoiceDetailModel model

    objectName: "detailsCard"

    component DetailRow: RowLayout {
        property alias label: caption.text
        default property alias value: holder.data
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        spacing: 0
        PlainText {
            id: caption
            Layout.preferredWidth: 100
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
    }

    ColumnLayout {
        spacing: 4
        SettingsSectionHeader { title: "Invoice Details"; Layout.bottomMargin: 6 }
        DetailRow {
            label: "Invoice #"
            PlainText {
                objectName: "invoiceNumberValue"
                text: card.model.displayNumber
                color: card.model.numbered ? Theme.primary : Theme.secondary
                font.pixelSize: Theme.bodySize
                font.family: "monospace"
                font.weight: Font.DemiBold
            }
        }
        SettingsCardDivider {}
        DetailRow {
            label: "Client"
            PlainText { objectName: "clientValue"; text: card.model.clientName; font.pixelSize: Theme.bodySize }
        }
        SettingsCardDivider {}
        DetailRow {
            label: "Issued"
            PlainText { text: card.model.issuedText; font.pixelSize: Theme.bodySize }
        }
        SettingsCardDivider {}
        DetailRow {
            label: "Due"
            PlainText {
                objectName: "dueValue"
                text: card.model.dueText
                color: card.model.isOverdue ? Theme.error : Theme.primary
                font.pixelSize: Theme.bodySize
            }
        }
        SettingsCardDivider {}
        DetailRow {
            label: "Status"
            InvoiceStatusBadge { label: card.model.badgeLabel; tone: card.model.badgeTone }
        }
        SettingsCardDivider { visible: card.model.showsNotes }
        ColumnLayout {
            visible: card.model.showsNotes
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 4
            PlainText { text: "Notes"; color: Theme.secondary; font.pixelSize: Theme.calloutSize }
            TextArea {
                objectName: "notesEditor"
                visible: card.model.isDraft
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                font.pixelSize: Theme.calloutSize
                wrapMode: TextEdit.Wrap
                text: card.model.notes
                onTextChanged: if (activeFocus) card.model.notes = text
                Accessible.name: "Notes"
            }
            PlainText {
                objectName: "notesText"
                visible: !card.model.isDraft
                Layout.fillWidth: true
                text: card.model.notes
                font.pixelSize: Theme.calloutSize
                wrapMode: Text.WordWrap
            }
        }
    }
}
