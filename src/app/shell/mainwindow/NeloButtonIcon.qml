import QtQuick
import Velto.MainWindow
import Velto.Controls

// The assistant button's face: stronger while the panel shows.
VeltoPhIcon {
    property bool isActive: false
    property MainWindowColors colors

    icon: "chat-circle-dots"
    weight: VeltoIconWeight.Duotone
    size: 22
    foreground: isActive ? Qt.rgba(colors.primary.r, colors.primary.g, colors.primary.b, 0.82) : colors.secondary
}
