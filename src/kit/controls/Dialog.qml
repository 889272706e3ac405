import QtQuick
import QtQuick.Templates as T

// A modal card: its title, its content, and its buttons at the bottom right (Cancel then the
// main action, as in sheets).
T.Dialog {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 20
    topPadding: 8
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    header: Text {
        visible: control.title.length > 0
        text: control.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        leftPadding: 20
        rightPadding: 20
        topPadding: 18
        color: Theme.primary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
    }
    footer: DialogButtonBox {
        visible: count > 0
    }

    background: Rectangle {
        radius: Theme.sheetRadius
        color: Theme.popupBackground
        border.width: 1
        border.color: Theme.border
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.dark ? 0.4 : 0.2) }
    T.Overlay.modeless: Rectangle { color: Qt.rgba(0, 0, 0, 0.1) }
}
