import QtQuick

// The title above a settings card, in upper case.
Text {
    required property string title

    text: title.toUpperCase()
    textFormat: Text.PlainText
    color: Theme.secondary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.captionSize
    font.weight: Font.DemiBold
    font.letterSpacing: 0.6
}
