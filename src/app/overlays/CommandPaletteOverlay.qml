import QtQuick
import Velto.App
import Velto.Palette

CommandPaletteView {
    id: overlay

    required property VeltoApp app

    model: overlay.app.mainWindowPalette.palette
}
