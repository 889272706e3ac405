import QtQuick
import QtQuick.Layouts
import Velto.Controls

// An orange notice: an icon and up to three lines, on orange at 8 %; what it is given goes below
// the lines.
Rectangle {
    id: notice

    default property alias content: lines.data
    property string icon: "warning"
    property int iconWeight: VeltoIconWeight.Fill
    property string title: ""
    property bool titleBold: false
    property string detail: ""
    property string footnote: ""
    property int spacing: 4

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 24
    radius: Theme.rowRadius
    color: Qt.alpha(Theme.orange, 0.08)

    RowLayout {
        id: row
        x: 12
        y: 12
        width: notice.width - 24
        spacing: 8
        VeltoPhIcon {
            Layout.alignment: Qt.AlignTop
            icon: notice.icon
            weight: notice.iconWeight
            size: 14
            foreground: Theme.orange
        }
        ColumnLayout {
            id: lines
            Layout.fillWidth: true
            spacing: notice.spacing
            PlainText {
                objectName: "noticeTitle"
                Layout.fillWidth: true
                text: notice.title
                wrapMode: Text.Wrap
                font.pixelSize: Theme.calloutSize
                font.weight: notice.titleBold ? Font.DemiBold : Font.Normal
            }
            PlainText {
                objectName: "noticeDetail"
                Layout.fillWidth: true
                visible: notice.detail.length > 0
                text: notice.detail
                wrapMode: Text.Wrap
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
            }
            PlainText {
                objectName: "noticeFootnote"
                Layout.fillWidth: true
                visible: notice.footnote.length > 0
                text: notice.footnote
                wrapMode: Text.Wrap
                color: Theme.tertiary
                font.pixelSize: Theme.footnoteSize
            }
        }
    }
}
