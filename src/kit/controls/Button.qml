import QtQuick
import QtQuick.Templates as T
import Velto.Controls

// The kit's button in four kinds: bordered (the default: a soft fill with a thin outline),
// prominent (`highlighted`: filled with the accent, its text black or white, whichever reads),
// plain (`flat`: no chrome until pressed) and destructive (red text, or a red fill when also
// prominent). `iconName` puts an icon of the set before the text.
T.Button {
    id: control

    property bool destructive: false
    property string iconName: ""
    property int iconWeight: VeltoIconWeight.Regular
    readonly property color fillColor: {
        if (control.highlighted)
            return control.destructive ? Theme.destructive : Theme.accent;
        if (control.flat)
            return control.down ? Theme.softFillPressed : (control.hovered ? Theme.softFill : "transparent");
        return control.down ? Theme.softFillPressed : Theme.softFill;
    }
    readonly property color textColor: control.highlighted
                                       ? (control.destructive ? "white" : Theme.textOnAccent)
                                       : (control.destructive ? Theme.destructive : Theme.primary)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: text.length > 0 ? 12 : 6
    rightPadding: text.length > 0 ? 12 : 6
    topPadding: 5
    bottomPadding: 5
    spacing: 6
    hoverEnabled: true
    // A prominent button fades a little while pressed; a disabled one of any kind fades more.
    opacity: !enabled ? Theme.disabledOpacity : (highlighted && down ? 0.78 : 1)
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    font.weight: control.highlighted ? Font.DemiBold : Font.Normal

    contentItem: Item {
        readonly property color color: control.textColor
        readonly property real iconPart: control.iconName.length > 0
                                         ? 14 + (control.text.length > 0 ? control.spacing : 0) : 0
        implicitWidth: iconPart + (control.text.length > 0 ? label.implicitWidth : 0)
        implicitHeight: Math.max(14, label.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: control.spacing
            VeltoPhIcon {
                visible: control.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                icon: control.iconName.length > 0 ? control.iconName : "circle"
                weight: control.iconWeight
                size: 14
                foreground: control.textColor
            }
            Text {
                id: label
                visible: control.text.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - parent.parent.iconPart)
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.textColor
                elide: Text.ElideRight
            }
        }
    }

    background: Rectangle {
        implicitWidth: 28
        implicitHeight: 28
        radius: Theme.radius
        color: control.fillColor
        border.width: control.highlighted || control.flat ? 0 : 1
        border.color: Theme.border

        FocusRing {
            visible: control.visualFocus
            controlRadius: Theme.radius
        }
    }
}
