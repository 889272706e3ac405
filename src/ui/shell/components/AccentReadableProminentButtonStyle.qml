import QtQuick
import QtQuick.Controls

// The primary button: the control kit's prominent kind, filled with the stored accent colour,
// its text black or white, whichever reads on that fill.
Button {
    highlighted: true
    hoverEnabled: false
}
