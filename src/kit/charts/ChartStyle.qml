pragma Singleton
import QtQuick
import Velto.Controls

// The chart kit's drawing rules, light and dark: the separator tones grid lines, tracks and
// empty bars are drawn in, and the fill of a bar.
QtObject {
    readonly property bool dark: Theme.dark
    // The series colours and label size are the Theme's roles; only the drawing rules live here.
    readonly property color labelColor: Theme.secondary
    readonly property int labelSize: Theme.miniSize

    // The separator colour at an opacity; kept visible where a thin line's own alpha would vanish.
    function separator(opacity) {
        return Qt.alpha(Theme.primary, Math.min(1, (dark ? 0.45 : 0.35) * opacity));
    }
    // The top-to-bottom fill of a bar: a lighter tone above the colour itself.
    function gradientTop(color) {
        return Qt.lighter(color, 1.22);
    }
}
