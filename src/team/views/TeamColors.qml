pragma Singleton
import QtQuick
import Velto.Controls

// The screen's status colours, in their light and dark forms.
QtObject {
    readonly property color green: Theme.dark ? "#30D158" : "#28A745"
    readonly property color orange: Theme.dark ? "#FF9F0A" : "#E07800"
    readonly property color blue: Theme.dark ? "#0A84FF" : "#007AFF"
    readonly property color purple: Theme.dark ? "#BF5AF2" : "#A040D0"
    readonly property color red: Theme.error

    function named(token) {
        switch (token) {
        case "green": return green;
        case "orange": return orange;
        case "blue": return blue;
        case "purple": return purple;
        default: return Theme.secondary;
        }
    }
}
