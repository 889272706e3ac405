import QtQuick
import QtQuick.Layouts
import Velto.Controls

// One line of a sent or paid invoice, as text, on the editable rows' column grid.
RowLayout {
    id: row

    required property string lineDescription
    required property string quantityFixed
    required property string rateMoney
    required property string amountMoney

    spacing: 8

    Item { Layout.preferredWidth: 20; Layout.preferredHeight: 1 }
    PlainText {
        objectName: "lineDescriptionText"
        Layout.fillWidth: true
        Layout.minimumWidth: 100
        text: row.lineDescription
        font.pixelSize: Theme.calloutSize
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    PlainText {
        Layout.preferredWidth: 50
        horizontalAlignment: Text.AlignRight
        text: row.quantityFixed
        font.pixelSize: Theme.calloutSize
        font.family: "monospace"
    }
    PlainText {
        Layout.preferredWidth: 60
        horizontalAlignment: Text.AlignRight
        text: row.rateMoney
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
        font.family: "monospace"
    }
    PlainText {
        objectName: "lineAmount"
        Layout.preferredWidth: 70
        horizontalAlignment: Text.AlignRight
        text: row.amountMoney
        font.pixelSize: Theme.calloutSize
        font.family: "monospace"
        font.weight: Font.Medium
    }
}
