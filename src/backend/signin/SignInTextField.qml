import QtQuick
import Velto.SignIn
import QtQuick.Controls
import Velto.Controls

// The plain fields of the sign-in card: no bezel, a faint fill, 42 high, 14 points inside.
TextField {
    id: root

    property bool dark: false
    property color primary: Theme.primary

    implicitHeight: 42
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: Theme.subheadlineSize
    color: primary
    placeholderTextColor: Qt.alpha(primary, 0.4)
    selectByMouse: true
    background: Rectangle {
        radius: Theme.rowRadius
        color: Qt.alpha(root.primary, 0.06)
        FocusRing {
            visible: root.activeFocus
            controlRadius: Theme.rowRadius
        }
    }
}
