import QtQuick
import QtQuick.Layouts
import Velto.Controls

// The ledger's title while it edits a day.
RowLayout {
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: "Edit day. Adjust entries, then save."

    AccentTextModifier { id: accent }

    VeltoPhIcon {
        icon: "pencil-simple"
        weight: VeltoIconWeight.Bold
        size: 20
        foreground: accent.color
    }
    ColumnLayout {
        spacing: 1
        PlainText {
            text: "Edit day"
            textFormat: Text.PlainText
            font.pixelSize: Theme.largeTitleSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        PlainText {
            text: "Adjust entries, then save"
            textFormat: Text.PlainText
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }
}
