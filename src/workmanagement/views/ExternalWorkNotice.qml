import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A success or error line under the inbox card: icon and text in one colour, on that colour at 0.08.
Rectangle {
    id: notice

    required property string text
    required property color tone
    required property string icon

    implicitHeight: row.implicitHeight + 20
    radius: Theme.cardRadius
    color: Qt.alpha(notice.tone, 0.08)

    RowLayout {
        id: row
        x: 10
        y: 10
        width: notice.width - 20
        spacing: 8
        VeltoPhIcon {
            Layout.alignment: Qt.AlignTop
            icon: notice.icon
            weight: VeltoIconWeight.Fill
            size: 13
            foreground: notice.tone
        }
        PlainText {
            objectName: "noticeText"
            Layout.fillWidth: true
            text: notice.text
            color: notice.tone
            font.pixelSize: Theme.captionSize
            wrapMode: Text.Wrap
        }
    }
}
