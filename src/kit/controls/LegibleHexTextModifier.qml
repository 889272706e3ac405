import QtQuick
import Velto.Controls

// `hex` made legible as text on the current scheme, at `opacity`.
QtObject {
    property string hex
    property real opacity: 1
    readonly property color color: {
        const c = HexColor.legibleColorForHex(hex, AppColorScheme.dark ? HexColor.Dark : HexColor.Light);
        return Qt.rgba(c.r, c.g, c.b, c.a * opacity);
    }
}
