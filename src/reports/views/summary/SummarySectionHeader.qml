import QtQuick
import Velto.Controls

// A small capital heading of the overview panel.
PlainText {
    leftPadding: 12
    rightPadding: 12
    topPadding: 14
    bottomPadding: 4
    font.pixelSize: Theme.footnoteSize
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    color: Theme.tertiary
}
