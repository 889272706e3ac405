import QtQuick
import QtQuick.Layouts
import Velto.Charts
import Velto.Controls

// One figure of the overview grid: icon and label over the value.
Rectangle {
    id: tile

    required property var tileData
    readonly property color toneColor: {
        switch (tileData.tone) {
        case "blue": return Theme.blue;
        case "green": return Theme.green;
        case "orange": return Theme.orange;
        case "red": return Theme.red;
        default: return Theme.secondary;
        }
    }

    objectName: "statTile"
    implicitHeight: column.implicitHeight + 24
    radius: Theme.rowRadius
    color: Theme.cardBackground
    border.width: 1
    border.color: ChartStyle.separator(0.6)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        RowLayout {
            spacing: 6
            VeltoPhIcon {
                icon: tile.tileData.icon
                weight: VeltoIconWeight.Fill
                size: 12
                foreground: tile.toneColor
            }
            PlainText {
                text: tile.tileData.label
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
        PlainText {
            objectName: "statValue"
            Layout.fillWidth: true
            text: tile.tileData.value
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.title2Size
            font.weight: Font.Bold
        }
    }
}
