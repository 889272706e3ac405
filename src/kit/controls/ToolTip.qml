import QtQuick
import QtQuick.Templates as T

// A small rounded tip; its text is plain, so a name in a tooltip is never read as markup.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.min(360, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                          contentWidth + leftPadding + rightPadding))
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 6
    leftPadding: 8
    rightPadding: 8
    delay: 500
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    // A list releasing a row or a view being closed takes the item out of its window while it
    // still counts as hovered, so nothing hides the tip: close it, or its delay would open it
    // with no window to open in.
    onParentChanged: if (!parent) close()
    Connections {
        target: control.parent
        function onWindowChanged(window) {
            if (!window)
                control.close();
        }
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
        color: Theme.primary
    }
    background: Rectangle {
        radius: Theme.smallRadius
        color: Theme.popupBackground
        border.width: 1
        border.color: Theme.border
    }
}
