import QtQuick
import Velto.MainWindow

// The label and card colours of the main window in the light and the dark appearance.
QtObject {
    property bool dark: false

    readonly property color primary: dark ? "#FFFFFF" : "#000000"
    readonly property color primaryText: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.85)
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(0, 0, 0, 0.26)
    // Qt 6.4 has no window blur: the glass background is a solid colour.
    readonly property color glass: dark ? "#1F1F22" : "#ECECEF"
    readonly property color card: dark ? Qt.rgba(0.11, 0.11, 0.11, 1) : "#FFFFFF"
    readonly property color cardBorder: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)
    readonly property color cardShadow: Qt.rgba(0, 0, 0, dark ? 0.58 : 0.22)
    readonly property color windowBackground: dark ? "#262628" : "#F4F4F6"
    readonly property color controlBackground: dark ? "#1E1E1E" : "#FFFFFF"
    readonly property color accent: "#007AFF"
}
