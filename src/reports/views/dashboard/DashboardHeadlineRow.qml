import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts

// One headline row: the title above the large total in a fixed column, and the comparison beside
// it, coloured by where the total stands. A divider above every row but the first. Assistive
// tools read the row as one element.
ColumnLayout {
    id: row

    required property var modelData
    required property int index

    readonly property color toneColor: modelData.colorName === "green" ? Theme.green
                                     : modelData.colorName === "orange" ? Theme.orange : Theme.secondary

    objectName: "headlineRow"
    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: modelData.accessibleName

    Rectangle {
        visible: row.index > 0
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        spacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 112
            Layout.maximumWidth: 112
            spacing: 2

            PlainText {
                objectName: "headlineTitle"
                text: row.modelData.title
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: Theme.secondary
                Accessible.ignored: true
            }
            PlainText {
                objectName: "headlineValue"
                Layout.preferredWidth: 112
                Layout.preferredHeight: 36
                text: row.modelData.valueText
                font.pixelSize: Theme.heroSize
                font.weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 21
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                color: Theme.primary
                Accessible.ignored: true
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.topMargin: 15
            Layout.minimumHeight: 48
            spacing: 8

            VeltoPhIcon {
                objectName: "headlineIcon"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                icon: row.modelData.icon
                weight: VeltoIconWeight.Fill
                size: 14
                foreground: row.toneColor
                Accessible.ignored: true
            }
            PlainText {
                objectName: "headlineComparison"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                text: row.modelData.comparisonText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: row.toneColor
                Accessible.ignored: true
            }
        }
    }
}
