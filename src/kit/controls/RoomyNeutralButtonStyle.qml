import QtQuick
import QtQuick.Controls
import Velto.Controls

// The roomy secondary button: primary text on a soft fill of the primary colour, one step
// stronger when prominent and again while pressed.
Button {
    id: control

    property bool prominent: false
    readonly property real fillOpacity: {
        const base = AppColorScheme.dark ? (prominent ? 0.24 : 0.18) : (prominent ? 0.18 : 0.12);
        return down ? base + 0.06 : base;
    }

    opacity: enabled ? 1 : 0.45
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: false
    font.pixelSize: 13
    font.weight: prominent ? Font.DemiBold : Font.Medium

    contentItem: PlainText {
        text: control.text
        font: control.font
        color: AppColorScheme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 16
        radius: Theme.rowRadius
        color: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g, AppColorScheme.primary.b, control.fillOpacity)
    }
}
