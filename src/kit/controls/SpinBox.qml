import QtQuick
import QtQuick.Templates as T
import Velto.Controls

// A stepper: the value's text in a rounded field, with minus and plus at its ends.
T.SpinBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 28
    rightPadding: 28
    editable: false
    hoverEnabled: true
    opacity: enabled ? 1 : Theme.disabledOpacity
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    component StepButton: Rectangle {
        required property bool pressed
        required property bool enabledStep
        required property string iconName
        implicitWidth: 24
        implicitHeight: 22
        radius: Theme.smallRadius
        color: pressed ? Theme.softFillPressed : "transparent"
        opacity: enabledStep ? 1 : 0.35
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: parent.iconName
            weight: VeltoIconWeight.Bold
            size: 11
            foreground: Theme.secondary
        }
    }

    down.indicator: StepButton {
        x: 3
        y: (control.height - height) / 2
        pressed: control.down.pressed
        enabledStep: control.value > control.from
        iconName: "minus"
    }
    up.indicator: StepButton {
        x: control.width - width - 3
        y: (control.height - height) / 2
        pressed: control.up.pressed
        enabledStep: control.value < control.to
        iconName: "plus"
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: Theme.controlHeight
        radius: Theme.radius
        color: Theme.softFill
        border.width: 1
        border.color: Theme.border

        FocusRing {
            visible: control.visualFocus
        }
    }
}
