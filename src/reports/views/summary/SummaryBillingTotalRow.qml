import QtQuick
import QtQuick.Layouts
import Velto.Charts
import Velto.Controls

// One billing state of the overview: its dot (an outline for non-billable), label and time.
RowLayout {
    id: root

    required property string label
    required property string colorName
    required property string valueText

    readonly property color dotColor: colorName === "green" ? Theme.green
                                      : colorName === "orange" ? Theme.orange
                                      : colorName === "blue" ? Theme.blue : "transparent"

    objectName: "billingRow"
    spacing: 8

    Rectangle {
        Layout.preferredWidth: 6
        Layout.preferredHeight: 6
        radius: width / 2
        color: root.dotColor
        border.width: root.colorName.length === 0 ? 1 : 0
        border.color: Theme.secondary
    }
    PlainText {
        text: root.label
        font.pixelSize: Theme.calloutSize
        color: Theme.secondary
    }
    Item { Layout.fillWidth: true }
    PlainText {
        objectName: "billingValue"
        text: root.valueText
        font.pixelSize: Theme.calloutSize
        color: Theme.tertiary
    }
}
