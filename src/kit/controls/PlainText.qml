import QtQuick

// Text that shows data (names, notes, titles, server messages) exactly as it is: never read as
// markup, so a name holding "<img src=…>" shows those characters and loads nothing. Rich text
// only where our own code builds it from our own strings, by setting textFormat on purpose.
Text {
    textFormat: Text.PlainText
    color: Theme.primary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
}
