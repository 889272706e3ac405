import QtQuick
import QtQuick.Controls
import Velto.Charts
import Velto.Controls

// An overdue invoice's "Send reminder" / "Send another": orange while a reminder can go, grey when
// the invoice is not on the server or the client has no address, a spinner while one is on its way.
Button {
    id: button

    required property var rowData
    readonly property bool canSend: rowData.canSendReminder

    objectName: "reminderButton"
    enabled: canSend && !rowData.isSending
    // The grey fill already says it cannot be pressed.
    opacity: 1
    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    text: rowData.buttonText
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    font.pixelSize: Theme.captionSize
    font.weight: Font.DemiBold
    Accessible.name: text
    Accessible.description: rowData.buttonToolTip
    ToolTip.visible: hovered && enabled
    ToolTip.delay: 600
    ToolTip.text: rowData.buttonToolTip

    contentItem: Row {
        readonly property color foreground: button.canSend ? Theme.textOnColour : Theme.secondary
        spacing: 4
        Spinner {
            objectName: "reminderSpinner"
            visible: button.rowData.isSending
            anchors.verticalCenter: parent.verticalCenter
            size: 10
            color: parent.foreground
        }
        VeltoPhIcon {
            visible: !button.rowData.isSending
            anchors.verticalCenter: parent.verticalCenter
            icon: "envelope-simple"
            weight: VeltoIconWeight.Fill
            size: 10
            foreground: parent.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: parent.foreground
        }
    }

    background: Rectangle {
        implicitHeight: 22
        radius: Theme.radius
        color: button.canSend ? (button.down ? Qt.darker(Theme.orange, 1.1) : Theme.orange)
                              : Qt.alpha(Theme.secondary, 0.3)
        FocusRing {
            visible: button.visualFocus
            controlRadius: Theme.radius
        }
    }
}
