import QtQuick
import QtQuick.Layouts
import Velto.Controls

// The column headings over the builder's stage rows.
RowLayout {
    spacing: 10
    component Heading: PlainText {
        color: Theme.secondary
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 1.6
    }
    Item { implicitWidth: 6 }
    Heading { Layout.fillWidth: true; text: qsTr("STAGE") }
    Heading { Layout.preferredWidth: 170; text: qsTr("CATEGORY") }
    Heading { Layout.preferredWidth: 84; horizontalAlignment: Text.AlignRight; text: qsTr("HOURS") }
    Heading { Layout.preferredWidth: 96; horizontalAlignment: Text.AlignRight; text: qsTr("RATE $/HR") }
    Heading { Layout.preferredWidth: 110; horizontalAlignment: Text.AlignRight; text: qsTr("SUBTOTAL") }
    Item { implicitWidth: 32 }
}
