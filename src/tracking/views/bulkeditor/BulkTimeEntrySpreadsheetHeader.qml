import QtQuick
import Velto.BulkEditor
import QtQuick.Layouts
import Velto.Controls

// The grid's column titles, pinned above the rows; the widths are the rows' widths.
Item {
    id: root

    required property BulkGridColumns columns
    readonly property var titles: [
        { title: "Start", width: columns.start, align: Text.AlignLeft },
        { title: "End", width: columns.end, align: Text.AlignLeft },
        { title: "Client / Project / Task", width: columns.task, align: Text.AlignLeft },
        { title: "Notes", width: columns.note, align: Text.AlignLeft },
        { title: "Duration", width: columns.duration, align: Text.AlignRight },
        { title: "", width: columns.actions, align: Text.AlignLeft }
    ]

    implicitWidth: columns.total
    implicitHeight: titles.implicitHeight + 4

    Rectangle {
        id: shadow
        width: parent.width
        height: titles.height
        y: 2
        radius: Theme.rowRadius
        color: Qt.alpha(Theme.shadow, 0.06)
    }

    Rectangle {
        id: background
        width: parent.width
        height: titles.height
        radius: Theme.rowRadius
        color: Theme.controlBackground
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: Theme.rowRadius
            color: Qt.alpha(Theme.primary, 0.04)
        }

        Row {
            id: titles
            Repeater {
                model: root.titles
                delegate: Item {
                    required property var modelData
                    width: modelData.width
                    height: title.implicitHeight + 14
                    PlainText {
                        id: title
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: parent.modelData.align
                        text: parent.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: Qt.alpha(Theme.primary, 0.1)
                    }
                }
            }
        }
    }
}
