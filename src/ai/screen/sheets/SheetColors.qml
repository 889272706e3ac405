pragma Singleton
import QtQuick
import Velto.Controls

// The signal colours of the report sheets (warnings, the sync notice, the right column and the
// copy confirmation), a shade deeper on white so they read on both appearances.
QtObject {
    readonly property color orange: Theme.dark ? "#FF9F0A" : "#D9650B"
    readonly property color yellow: Theme.dark ? "#FFD60A" : "#C99A00"
    readonly property color green: Theme.dark ? "#30D158" : "#1F9D45"
}
