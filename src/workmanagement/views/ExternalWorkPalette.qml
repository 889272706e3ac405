import QtQuick
import Velto.Controls

// The inbox's badge and notice colours by token, in their light and dark forms.
QtObject {
    readonly property color green: Theme.dark ? "#30D158" : "#248A3D"
    readonly property color orange: Theme.dark ? "#FF9F0A" : "#C96A00"
    readonly property color red: Theme.error
    readonly property color blue: Theme.dark ? "#0A84FF" : "#0066D6"
    readonly property color purple: Theme.dark ? "#BF5AF2" : "#8E3EC4"
    readonly property color pink: Theme.dark ? "#FF6482" : "#D12C5C"

    function named(token) {
        switch (token) {
        case "green": return green;
        case "orange": return orange;
        case "red": return red;
        case "blue": return blue;
        case "purple": return purple;
        case "pink": return pink;
        default: return Theme.secondary;
        }
    }
}
