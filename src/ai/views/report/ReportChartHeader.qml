import QtQuick
import Velto.Controls

// A chart's title and the line of figures under it.
Column {
    required property string title
    required property string subtitle

    spacing: 2
    PlainText {
        objectName: "chartTitle"
        text: parent.title
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
    }
    PlainText {
        objectName: "chartSubtitle"
        text: parent.subtitle
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
    }
}
