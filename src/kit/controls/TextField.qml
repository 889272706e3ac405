import QtQuick
import QtQuick.Templates as T

// A rounded text field on the control background: a thin outline, the accent ring while it has
// the focus, and its prompt in the tertiary colour until something is typed. `invalid` draws
// the outline in the error colour.
T.TextField {
    id: control

    property bool invalid: false

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    leftPadding: Theme.fieldPadding
    rightPadding: Theme.fieldPadding
    topPadding: 5
    bottomPadding: 5
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    hoverEnabled: true
    opacity: enabled ? 1 : Theme.disabledOpacity
    color: Theme.primary
    selectionColor: Theme.selection
    selectedTextColor: Theme.primary
    placeholderTextColor: Theme.tertiary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    cursorDelegate: TextCursor {}

    Text {
        id: placeholder

        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        // Centred fields keep their prompt in view while focused too.
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: Theme.controlHeight
        radius: Theme.radius
        color: Theme.controlBackground
        border.width: 1
        border.color: control.invalid ? Theme.error
                                      : control.activeFocus ? Theme.accent : Theme.border

        FocusRing {
            visible: control.activeFocus
            border.color: control.invalid ? Qt.alpha(Theme.error, 0.5) : Theme.focusRing
        }
    }
}
