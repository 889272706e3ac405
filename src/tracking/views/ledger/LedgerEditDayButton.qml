import QtQuick
import QtQuick.Controls
import Velto.Controls
import Velto.Ledger

// The footer's way into the day editor and back out of it.
RoomyNeutralButtonStyle {
    id: control

    required property LedgerDayEditor dayEditor

    objectName: "editDay"
    visible: dayEditor.available
    text: "Edit day"
    ToolTip.text: "Open spreadsheet-style editing for the selected day"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    hoverEnabled: true
    onClicked: dayEditor.toggle()
    contentItem: VeltoLabel {
        title: control.text
        icon: "table"
        weight: VeltoIconWeight.Regular
        size: 16
        color: Theme.primary
        font: control.font
    }
}
