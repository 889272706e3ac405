import QtQuick
import Velto.Controls

// The stored accent colour made legible as text on the current scheme, at `opacity`.
// PlainText { color: accent.color; AccentTextModifier { id: accent; opacity: 0.8 } }
QtObject {
    property real opacity: 1
    readonly property color color: Qt.alpha(Theme.accentText, opacity)
}
