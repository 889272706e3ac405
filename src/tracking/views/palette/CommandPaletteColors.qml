import QtQuick
import Velto.Controls

// The palette's colours for the current scheme: the system's named colours in their light and
// dark shades, hex texts by the colour rule, and the accent.
QtObject {
    readonly property bool dark: AppColorScheme.dark
    readonly property color primary: AppColorScheme.primary
    readonly property color secondary: AppColorScheme.secondary
    readonly property color tertiary: Qt.rgba(primary.r, primary.g, primary.b, 0.42)
    readonly property color accent: HexColor.fromHex("")
    // The panel's translucent "material": the window colour, mostly opaque.
    readonly property color material: dark ? Qt.rgba(0.16, 0.16, 0.18, 0.94) : Qt.rgba(0.97, 0.97, 0.98, 0.94)
    readonly property color thinMaterial: dark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0.75)
    readonly property color hairline: dark ? Qt.rgba(1, 1, 1, 0.20) : Qt.rgba(0, 0, 0, 0.10)
    readonly property color listFill: dark ? Qt.rgba(1, 1, 1, 0.035) : Qt.rgba(0, 0, 0, 0.03)
    readonly property color hintFill: dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.035)

    function tint(name) {
        switch (name) {
        case "green": return dark ? "#30D158" : "#34C759";
        case "purple": return dark ? "#BF5AF2" : "#AF52DE";
        case "pink": return dark ? "#FF375F" : "#FF2D55";
        case "blue": return dark ? "#0A84FF" : "#007AFF";
        case "orange": return dark ? "#FF9F0A" : "#FF9500";
        case "accent": return accent;
        default: return HexColor.fromHex(name);
        }
    }

    function withAlpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, a);
    }
}
