import QtQuick
import Velto.AIReport
import Velto.Controls

// A pipe table of the report: the header and every row's place are known at once, but only the
// rows near the visible part of the scroll area are made.
Rectangle {
    id: root

    required property ReportTableModel table
    required property Item renderer

    readonly property real fillWidth: {
        let fixed = 0;
        const columns = table.columns;
        for (let i = 1; i < columns.length; ++i)
            fixed += columns[i].width + 8;
        return Math.max(40, width - 24 - fixed);
    }
    readonly property real topInContent: {
        renderer.layoutRevision;
        return mapToItem(renderer.contentRoot, 0, 0).y;
    }
    readonly property real visibleTop: renderer.viewportY - topInContent
    readonly property real visibleBottom: visibleTop + renderer.viewportHeight

    objectName: "reportTable"
    implicitHeight: table.contentHeight
    radius: Theme.cardRadius
    color: "transparent"
    clip: true
    border.width: 1
    border.color: Theme.hairline(0.55)

    onWidthChanged: table.setWidth(width)
    onVisibleTopChanged: table.setVisibleRange(visibleTop, visibleBottom)
    onVisibleBottomChanged: table.setVisibleRange(visibleTop, visibleBottom)
    Component.onCompleted: {
        table.setWidth(width);
        table.setVisibleRange(visibleTop, visibleBottom);
    }

    Rectangle {
        id: header
        width: parent.width
        height: root.table.headerHeight
        color: Theme.controlFill(0.65)
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Repeater {
                model: root.table.columns
                delegate: PlainText {
                    required property var modelData
                    required property int index
                    width: modelData.width > 0 ? modelData.width : root.fillWidth
                    horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                    text: modelData.title
                    elide: Text.ElideRight
                    color: Theme.secondary
                    font.pixelSize: Theme.miniSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.3
                }
            }
        }
    }

    Item {
        y: header.height
        width: parent.width
        height: root.table.contentHeight - header.height

        Repeater {
            model: root.table
            delegate: Rectangle {
                required property int rowIndex
                required property real rowY
                required property real rowHeight
                required property var cells
                required property bool tinted
                required property bool last

                objectName: "reportTableRow"
                y: rowY
                width: root.width
                height: rowHeight
                color: tinted ? Theme.controlFill(0.25) : "transparent"

                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Repeater {
                        model: cells
                        delegate: Text {
                            required property var modelData
                            required property int index
                            width: modelData.width > 0 ? modelData.width : root.fillWidth
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            // A cell too wide for its column shows its start rather than its end.
                            horizontalAlignment: index === 0 || implicitWidth > width ? Text.AlignLeft : Text.AlignRight
                            textFormat: Text.RichText
                            text: modelData.rich
                            wrapMode: index === 0 ? Text.Wrap : Text.NoWrap
                            maximumLineCount: modelData.lines
                            elide: Text.ElideRight
                            clip: true
                            color: Theme.primary
                            linkColor: Theme.accent
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            onLinkActivated: link => root.renderer.contentModel.openLink(link)
                        }
                    }
                }
                Rectangle {
                    visible: !last
                    x: 12
                    anchors.bottom: parent.bottom
                    width: parent.width - 12
                    height: 1
                    color: Theme.hairline(0.45)
                }
            }
        }
    }
}
