import QtQuick
import Velto.Controls

// A section's title over its rows, in small capitals.
Item {
    id: root

    required property string title

    implicitHeight: label.implicitHeight + 18
    PlainText {
        id: label
        objectName: "sectionTitle"
        x: 16
        y: 12
        width: root.width - 32
        text: root.title.toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: Theme.tertiary
        elide: Text.ElideRight
    }
}
