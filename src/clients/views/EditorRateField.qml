import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The hourly rate: the workspace currency's symbol, the amount and "/hr", with the reason under it
// when the text does not read as a number.
EditorLabeledField {
    id: root

    property string text
    property string error
    property string symbol: "$"
    signal edited(string text)

    label: qsTr("Default Hourly Rate")

    RowLayout {
        spacing: 6
        PlainText {
            objectName: "rateSymbol"
            text: root.symbol
            color: Theme.secondary
            font.pixelSize: Theme.bodySize
        }
        TextField {
            objectName: "rateField"
            text: root.text
            placeholderText: "0.00"
            font.pixelSize: Theme.bodySize
            Layout.preferredWidth: 110
            onTextEdited: root.edited(text)
        }
        PlainText {
            text: qsTr("/hr")
            font.pixelSize: Theme.footnoteSize
            color: Theme.secondary
        }
    }
    PlainText {
        objectName: "rateError"
        visible: root.error.length > 0
        text: root.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.footnoteSize
        color: Theme.orange
        Layout.fillWidth: true
    }
}
