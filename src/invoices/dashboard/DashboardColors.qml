pragma Singleton
import QtQuick
import Velto.Controls
import Velto.Charts

// The dashboard's colours by the names its model gives them, and the black-or-white text on the
// accent colour.
QtObject {
    readonly property color yellow: Theme.dark ? "#FFD60A" : "#FFCC00"
    readonly property color onAccent: HexColor.contrastingForeground(AppAccentSetting.appAccentColorHex)

    function named(name) {
        switch (name) {
        case "red": return ChartStyle.red;
        case "orange": return ChartStyle.orange;
        case "green": return ChartStyle.green;
        case "blue": return ChartStyle.blue;
        case "purple": return ChartStyle.purple;
        case "yellow": return yellow;
        case "accent": return Theme.accent;
        case "secondary": return Theme.secondary;
        }
        return ChartStyle.orange;
    }
}
