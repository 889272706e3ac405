import QtQuick
import Velto.Controls

// A section's title: upper-cased, semibold, in the secondary colour.
PlainText {
    font.pixelSize: Theme.captionSize
    font.weight: Font.DemiBold
    font.letterSpacing: 0.4
    color: Theme.secondary
    font.capitalization: Font.AllUppercase
}
