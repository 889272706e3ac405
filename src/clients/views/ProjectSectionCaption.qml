import QtQuick
import Velto.Controls

// A project page section's caption: small, semibold, tertiary, tracked out, upper case.
PlainText {
    font.pixelSize: Theme.footnoteSize
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    color: Theme.tertiary
}
