import QtQuick
import Velto.Controls

// A tool bar's button: the kit's plain button, no chrome until hovered or pressed.
Button {
    flat: true
}
