import QtQuick
import Velto.Charts
import QtQuick.Layouts
import Velto.Controls

// A chart's card: title and subtitle on the leading side, an optional figure at the trailing end,
// then the chart below, on the control background with a thin outline.
//     ChartCard { title: "Hours"; subtitle: "Per day"; trailingText: "37.5h total"; BarChart { … } }
Rectangle {
    id: card

    required property string title
    property string subtitle
    property string trailingText
    default property alias content: column.data

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 28
    implicitHeight: column.implicitHeight + 28
    radius: Theme.cardRadius
    color: Theme.cardBackground
    border.width: 1
    border.color: ChartStyle.separator(0.5)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                PlainText {
                    objectName: "chartCardTitle"
                    text: card.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                PlainText {
                    visible: text.length > 0
                    text: card.subtitle
                    font.pixelSize: 11
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            PlainText {
                objectName: "chartCardTrailing"
                Layout.alignment: Qt.AlignTop
                visible: text.length > 0
                text: card.trailingText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
    }
}
