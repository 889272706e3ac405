import QtQuick
import QtQuick.Templates as T

// The style's label: the kit's text colour and font, and plain text unless told otherwise.
T.Label {
    textFormat: Text.PlainText
    color: Theme.primary
    linkColor: Theme.accent
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
}
