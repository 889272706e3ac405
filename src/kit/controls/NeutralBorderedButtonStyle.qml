import QtQuick
import QtQuick.Controls

// The plain bordered button: the control kit's bordered kind (primary text on a soft fill,
// a thin outline; both deepen while pressed).
Button {
    hoverEnabled: false
}
