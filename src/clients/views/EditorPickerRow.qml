import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// A row of a picker of named records: the name as plain text, with the record's colour dot when
// it has one.
ItemDelegate {
    id: row

    required property var modelData
    required property int index
    required property ComboBox picker

    width: picker.width
    highlighted: picker.highlightedIndex === index
    contentItem: RowLayout {
        spacing: 8
        Rectangle {
            visible: (row.modelData.colorHex || "").length > 0
            implicitWidth: 10
            implicitHeight: 10
            radius: width / 2
            color: HexColor.fromHex(row.modelData.colorHex || "")
        }
        PlainText {
            text: row.modelData.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySize
            color: Theme.primary
            Layout.fillWidth: true
        }
    }
}
