import QtQuick
import Velto.Controls

// The column headings over the builder's stage rows, placed from the right edge at the widths of
// the row's fields (category 170, hours 84, rate 96, subtotal 110, then the remove button).
Item {
    id: header

    implicitHeight: 16

    component Heading: PlainText {
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        font.letterSpacing: 1.6
    }
    Heading { x: 6; text: qsTr("STAGE") }
    Heading { x: header.width - 536; text: qsTr("CATEGORY") }
    Heading { x: header.width - 272 - width; text: qsTr("HOURS") }
    Heading { x: header.width - 166 - width; text: qsTr("RATE $/HR") }
    Heading { x: header.width - 46 - width; text: qsTr("SUBTOTAL") }
}
