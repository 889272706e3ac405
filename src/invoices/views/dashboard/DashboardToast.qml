import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts

// The reminder toast: an icon and the message on a translucent card that slides in from the lower
// edge and fades.
Rectangle {
    id: toast

    property bool shown: false
    property string message
    property bool isError: false

    objectName: "reminderToast"
    visible: opacity > 0
    opacity: shown ? 1 : 0
    transform: Translate { y: toast.shown ? 0 : 24; Behavior on y { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } } }
    Behavior on opacity { NumberAnimation { duration: 300 } }
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 20
    radius: Theme.cardRadius
    color: Qt.alpha(Theme.popupBackground, 0.94)
    border.width: 1
    border.color: ChartStyle.separator(0.5)

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 10
        VeltoPhIcon {
            icon: toast.isError ? "warning" : "seal-check"
            weight: VeltoIconWeight.Fill
            size: 16
            foreground: toast.isError ? Theme.orange : Theme.green
        }
        PlainText { objectName: "toastMessage"; text: toast.message; font.pixelSize: Theme.calloutSize; font.weight: Font.Medium }
    }
}
