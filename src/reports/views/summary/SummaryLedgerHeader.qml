import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A header of the period's ledger on the window colour: "Now" above the running entries, or a
// day's date with its revenue and time.
Rectangle {
    id: root

    required property string kind
    required property string title
    required property string revenueText
    required property string durationText
    required property color windowColor

    objectName: kind === "now" ? "nowHeader" : "dayHeader"
    color: windowColor
    implicitHeight: content.implicitHeight + 20

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 4
        spacing: 8

        VeltoLabel {
            visible: root.kind === "now"
            title: root.title
            icon: "timer"
            weight: VeltoIconWeight.Bold
            size: 16
            color: Theme.primary
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
        }
        PlainText {
            objectName: "dayTitle"
            visible: root.kind === "day"
            text: root.title
            font.pixelSize: Theme.title3Size
            font.bold: true
            color: Theme.primary
        }
        Item { Layout.fillWidth: true }
        PlainText {
            objectName: "dayRevenue"
            visible: root.kind === "day"
            text: root.revenueText
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondary
        }
        PlainText {
            objectName: "dayDuration"
            visible: root.kind === "day"
            text: root.durationText
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondary
        }
    }
}
