import QtQuick
import QtQuick.Controls
import Velto.Components

// The plain bordered button: primary text on the control background, outlined in the
// secondary colour; both deepen while pressed.
Button {
    id: control


    opacity: enabled ? 1 : 0.45
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: false
    font.pixelSize: 13

    contentItem: Text {
        text: control.text
        font: control.font
        color: AppColorScheme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 6
        color: Qt.rgba(AppColorScheme.controlBackground.r, AppColorScheme.controlBackground.g,
                       AppColorScheme.controlBackground.b,
                       control.down ? 0.72 : 0.36)
        border.width: 1
        border.color: Qt.rgba(AppColorScheme.secondary.r, AppColorScheme.secondary.g, AppColorScheme.secondary.b,
                              control.down ? 0.42 : 0.30)
    }
}
