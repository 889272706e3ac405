import QtQuick
import Velto.MainWindow
import Velto.Controls

// The assistant button's face: stronger while the panel shows.
VeltoPhIcon {
    property bool isActive: false

    icon: "chat-circle-dots"
    weight: VeltoIconWeight.Duotone
    size: 22
    foreground: isActive ? Qt.alpha(Theme.primary, 0.82) : Theme.secondary
}
