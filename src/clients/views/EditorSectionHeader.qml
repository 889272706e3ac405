import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A form section's title over its explanation, which wraps as far as it needs. A column, not a
// layout: the wrapped text's height then follows the width it is given.
Column {
    id: root

    required property string title
    required property string subtitle

    spacing: 3
    Layout.fillWidth: true

    PlainText {
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        color: Theme.primary
    }
    PlainText {
        width: root.width
        text: root.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.footnoteSize
        color: Theme.secondary
    }
}
