import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One line of a draft, edited in place: remove, description, quantity and rate (in the person's
// number format, taken when the field is left or Return is pressed), and the amount.
RowLayout {
    id: row

    required property string lineId
    required property string lineDescription
    required property string quantityText
    required property string rateText
    required property string amountMoney
    required property var lines

    signal removeRequested(string lineId)

    spacing: 8

    // The kit's destructive icon: a 10 px icon at 70 % red was too faint to find, most of all on dark.
    ToolButton {
        objectName: "removeLineButton"
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        destructive: true
        iconName: "trash"
        ToolTip.text: "Remove line item"
        ToolTip.visible: hovered
        Accessible.name: "Remove line item"
        onClicked: row.removeRequested(row.lineId)
    }
    TextField {
        objectName: "lineDescriptionField"
        Layout.fillWidth: true
        Layout.minimumWidth: 100
        placeholderText: "Description"
        font.pixelSize: Theme.calloutSize
        text: row.lineDescription
        background: Item {}
        onTextEdited: row.lines.setDescription(row.lineId, text)
        Accessible.name: "Description"
    }
    TextField {
        objectName: "lineQuantityField"
        Layout.preferredWidth: 50
        placeholderText: "Qty"
        font.pixelSize: Theme.calloutSize
        font.family: "monospace"
        horizontalAlignment: TextInput.AlignRight
        text: row.quantityText
        onEditingFinished: row.lines.commitQuantity(row.lineId, text)
        Accessible.name: "Quantity"
    }
    TextField {
        objectName: "lineRateField"
        Layout.preferredWidth: 60
        placeholderText: "Rate"
        font.pixelSize: Theme.calloutSize
        font.family: "monospace"
        horizontalAlignment: TextInput.AlignRight
        text: row.rateText
        onEditingFinished: row.lines.commitRate(row.lineId, text)
        Accessible.name: "Rate"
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
