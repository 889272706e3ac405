pragma Singleton
import QtQuick
import Velto.Controls

// The chart kit's colours and label sizes, light and dark: the system's named colours and the
// separator tones grid lines, tracks and empty bars are drawn in.
QtObject {
    readonly property bool dark: Theme.dark
    readonly property color red: dark ? "#FF453A" : "#FF3B30"
    readonly property color orange: dark ? "#FF9F0A" : "#FF9500"
    readonly property color green: dark ? "#30D158" : "#34C759"
    readonly property color blue: dark ? "#0A84FF" : "#007AFF"
    readonly property color purple: dark ? "#BF5AF2" : "#AF52DE"
    readonly property color labelColor: Theme.secondary
    readonly property int labelSize: 9

    // The separator colour at an opacity; kept visible where a thin line's own alpha would vanish.
    function separator(opacity) {
        return Qt.alpha(Theme.primary, Math.min(1, (dark ? 0.45 : 0.35) * opacity));
    }
    // The top-to-bottom fill of a bar: a lighter tone above the colour itself.
    function gradientTop(color) {
        return Qt.lighter(color, 1.22);
    }
}
