import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A tinted notice: a filled icon and a caption on the tint at 8 %, in a rounded box.
Rectangle {
    id: notice

    required property string text
    required property string icon
    required property color tint

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 16
    radius: Theme.radius
    color: Qt.alpha(notice.tint, 0.08)
    Accessible.role: Accessible.StaticText
    Accessible.name: notice.text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        VeltoPhIcon {
            Layout.alignment: Qt.AlignTop
            icon: notice.icon
            weight: VeltoIconWeight.Fill
            size: 16
            foreground: notice.tint
        }
        PlainText {
            Layout.fillWidth: true
            text: notice.text
            wrapMode: Text.Wrap
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }
}
