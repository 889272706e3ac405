import QtQuick
import QtQuick.Controls

// Controls take the style's palette rather than the window's; this frame hands the window's
// palette, which follows the appearance, to every control of an editor.
Control {
    required property var windowPalette

    padding: 0
    palette.window: windowPalette.window
    palette.windowText: windowPalette.windowText
    palette.base: windowPalette.base
    palette.alternateBase: windowPalette.alternateBase
    palette.text: windowPalette.text
    palette.button: windowPalette.button
    palette.buttonText: windowPalette.buttonText
    palette.highlight: windowPalette.highlight
    palette.highlightedText: windowPalette.highlightedText
    palette.placeholderText: windowPalette.placeholderText
    palette.light: windowPalette.light
    palette.midlight: windowPalette.midlight
    palette.mid: windowPalette.mid
    palette.dark: windowPalette.dark
    palette.shadow: windowPalette.shadow
    palette.link: windowPalette.link
    palette.toolTipBase: windowPalette.toolTipBase
    palette.toolTipText: windowPalette.toolTipText
}
