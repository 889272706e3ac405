import QtQuick
import QtQuick.Layouts
import Velto.Components

// A form section's title over its explanation, which wraps as far as it needs.
ColumnLayout {
    id: root

    required property string title
    required property string subtitle

    spacing: 3
    Layout.fillWidth: true

    Text {
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: AppColorScheme.primary
    }
    Text {
        text: root.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 10
        color: AppColorScheme.secondary
        Layout.fillWidth: true
    }
}
