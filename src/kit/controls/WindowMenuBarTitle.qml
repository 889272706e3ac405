import QtQuick
import QtQuick.Templates as T

// A title in the window's menu bar, its menu shown under it; a soft rounded wash while open,
// pressed or pointed at.
T.AbstractButton {
    id: control

    required property T.Menu menu
    // While another title's menu is open, only that title is washed.
    property bool anotherIsOpen: false
    readonly property bool highlighted: menu.visible || down || hovered && !anotherIsOpen

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 3
    bottomPadding: 3
    hoverEnabled: true
    // The focus stays where it was: the menu takes the keys while it is open.
    focusPolicy: Qt.NoFocus
    text: menu.title
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    // A press on the title is no press outside its menu: the click then closes it.
    Component.onCompleted: {
        menu.parent = control;
        menu.y = Qt.binding(() => control.height);
        menu.closePolicy = T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
                | T.Popup.CloseOnReleaseOutsideParent;
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primary
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitHeight: 22
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: Theme.smallRadius
        color: control.highlighted ? Theme.softFillPressed : "transparent"
    }
}
