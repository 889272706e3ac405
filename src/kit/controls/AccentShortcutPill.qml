import QtQuick
import Velto.Controls

// A small pill for a keyboard shortcut or similar short text, shown as given.
Rectangle {
    id: root

    property string text
    property bool prominent: false

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: Theme.smallRadius
    color: Qt.rgba(AppColorScheme.secondary.r, AppColorScheme.secondary.g, AppColorScheme.secondary.b,
                   prominent ? 0.22 : 0.16)

    PlainText {
        id: label
        objectName: "pillText"
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.family: "monospace"
        color: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g, AppColorScheme.primary.b, 0.72)
    }
}
