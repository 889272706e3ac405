import QtQuick
import QtQuick.Templates as T

// A rounded, outlined text area with the same focus ring and prompt as the text field.
T.TextArea {
    id: control

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: Theme.fieldPadding
    topPadding: 6
    bottomPadding: 6
    selectByMouse: true
    hoverEnabled: true
    textFormat: TextEdit.PlainText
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
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        wrapMode: Text.Wrap
        visible: !control.length && !control.preeditText
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 56
        radius: Theme.radius
        color: Theme.controlBackground
        border.width: 1
        border.color: control.activeFocus ? Theme.accent : Theme.border

        FocusRing {
            visible: control.activeFocus
        }
    }
}
