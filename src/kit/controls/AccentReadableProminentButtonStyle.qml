import QtQuick
import QtQuick.Controls
import Velto.Controls

// The primary button: the control kit's prominent kind, filled with the stored accent colour,
// its text black or white, whichever reads on that fill.
Button {
    id: control

    highlighted: true
    hoverEnabled: false

    contentItem: PlainText {
        text: control.text
        font: control.font
        color: HexColor.readableTextColor(AppAccentSetting.appAccentColorHex)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
