import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velto.Controls
import Velto.Invoices

// The quick filters beside the list: a caption, then one button per filter with its count.
ColumnLayout {
    id: panel

    required property InvoiceListModel list

    spacing: 6

    PlainText {
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.bottomMargin: 8
        text: qsTr("Invoices").toUpperCase()
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        color: Theme.secondary
    }

    Repeater {
        model: panel.list.filters

        T.AbstractButton {
            id: filterButton
            required property int index
            required property string title
            required property string iconName
            required property int invoiceCount
            required property bool selected

            objectName: "filter-" + index
            Layout.fillWidth: true
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            leftPadding: 10
            rightPadding: 10
            topPadding: 8
            bottomPadding: 8
            activeFocusOnTab: true
            hoverEnabled: true
            Accessible.name: title
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: panel.list.selectedFilter = index

            background: Rectangle {
                radius: Theme.rowRadius
                color: filterButton.selected ? Qt.alpha(Theme.accent, 0.12)
                                             : (filterButton.hovered ? Theme.softFill : "transparent")
                FocusRing {
                    visible: filterButton.activeFocus
                    controlRadius: Theme.rowRadius
                }
            }
            contentItem: RowLayout {
                spacing: 8
                VeltoPhIcon {
                    icon: filterButton.iconName
                    weight: VeltoIconWeight.Regular
                    size: 16
                    foreground: filterButton.selected ? Theme.primary : Theme.secondary
                }
                PlainText {
                    Layout.fillWidth: true
                    text: filterButton.title
                    font.pixelSize: Theme.bodySize
                    font.weight: filterButton.selected ? Font.DemiBold : Font.Normal
                    elide: Text.ElideRight
                }
                PlainText {
                    objectName: "filterCount-" + filterButton.index
                    text: filterButton.invoiceCount
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Medium
                    color: Theme.secondary
                }
            }
        }
    }
}
