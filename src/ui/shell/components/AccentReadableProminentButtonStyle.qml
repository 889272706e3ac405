import QtQuick
import QtQuick.Controls
import Velto.Components

// The primary button: filled with the stored accent colour, its text black or white,
// whichever reads on that fill.
Button {
    id: control

    opacity: !enabled ? 0.45 : (down ? 0.78 : 1)
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: false
    font.pixelSize: 13

    contentItem: Text {
        text: control.text
        font: control.font
        color: HexColor.readableTextColor(AppAccentSetting.appAccentColorHex)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 6
        color: HexColor.fromHex(HexColor.normalizedAccentHex(AppAccentSetting.appAccentColorHex))
    }
}
