pragma Singleton
import QtQuick
import Velto.Controls

// The report views' greys and tints, light and dark: the separator and control background at a
// stated opacity, the system accent at one, and the tones of the header's flags.
QtObject {
    readonly property bool dark: Theme.dark
    readonly property color orange: dark ? "#FF9F0A" : "#E8850C"
    readonly property color blue: dark ? "#0A84FF" : "#007AFF"
    readonly property color green: dark ? "#30D158" : "#28A745"
    readonly property color red: dark ? "#FF453A" : "#E0352B"
    readonly property color accent: Theme.accent

    function separator(opacity) {
        return Qt.alpha(Theme.primary, (dark ? 0.34 : 0.26) * opacity);
    }
    // On the dark scheme the control background is close to the window's: a lighter tone reads.
    function controlBackground(opacity) {
        return dark ? Qt.alpha(Qt.lighter(Theme.window, 1.9), opacity) : Qt.alpha(Theme.primary, 0.1 * opacity);
    }
    function accentAt(opacity) {
        return Qt.alpha(Theme.accent, opacity);
    }
    function tone(name) {
        return name === "orange" ? orange : (name === "blue" ? blue : Theme.secondary);
    }
}
