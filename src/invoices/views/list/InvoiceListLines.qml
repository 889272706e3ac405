import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Velto.Controls
import Velto.Invoices

// The grouped invoices: each section's header, then its invoices on one card. Lines are built as
// they scroll into view; a click, Space or Return on an invoice opens it.
ListView {
    id: lines

    required property InvoiceListModel list
    // Without a detail view to open, a row says so instead of opening.
    property bool canOpen: true

    readonly property int numberWidth: 90
    readonly property int rowSpacing: 12

    model: list.rows
    clip: true
    reuseItems: false
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 8
    bottomMargin: 8
    activeFocusOnTab: false
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    delegate: Item {
        id: line

        required property int index
        required property bool isHeader
        required property string group
        required property int invoiceCount
        required property string totalText
        required property string leftOutText
        required property string invoiceId
        required property string numberText
        required property bool isUnnumbered
        required property string clientName
        required property string amountText
        required property string dueText
        required property bool isOverdue
        required property var reminders
        required property string olderReminders
        required property string remindersEmptyText
        required property bool isFirst
        required property bool isLast

        width: ListView.view.width
        height: loader.item ? loader.item.implicitHeight : 0

        Loader {
            id: loader
            x: 16
            width: parent.width - 32
            sourceComponent: line.isHeader ? headerComponent : rowComponent
        }

        Component {
            id: headerComponent

            // The section's header, 16 below the card before it.
            Item {
                implicitHeight: 36 + (line.index > 0 ? 16 : 0)

                RowLayout {
                    readonly property var groupStyle: ({
                        "Overdue": { "icon": "warning", "color": Theme.error },
                        "Sent": { "icon": "paper-plane-tilt", "color": Theme.blue },
                        "Draft": { "icon": "note-pencil", "color": Theme.secondary },
                        "Paid": { "icon": "check-circle", "color": Theme.greenLabel }
                    })[line.group]
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.bottomMargin: 8
                    spacing: 8
                    VeltoPhIcon {
                        icon: parent.groupStyle.icon
                        weight: VeltoIconWeight.Regular
                        size: 12
                        foreground: parent.groupStyle.color
                    }
                    PlainText {
                        objectName: "groupTitle-" + line.group
                        text: line.group
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        objectName: "groupCount-" + line.group
                        text: "(" + line.invoiceCount + ")"
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondary
                    }
                    Item { Layout.fillWidth: true }
                    PlainText {
                        objectName: "groupLeftOut-" + line.group
                        Layout.maximumWidth: Math.max(0, lines.width * 0.4)
                        visible: line.leftOutText.length > 0
                        text: line.leftOutText
                        font.pixelSize: Theme.captionSize
                        color: Theme.tertiary
                        elide: Text.ElideRight
                    }
                    PlainText {
                        objectName: "groupTotal-" + line.group
                        text: line.totalText
                        font.family: "monospace"
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                }
            }
        }

        Component {
            id: rowComponent

            T.AbstractButton {
                id: row
                objectName: "invoiceRow-" + line.invoiceId
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                activeFocusOnTab: true
                hoverEnabled: true
                Accessible.name: line.numberText + " " + line.clientName
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: if (lines.canOpen) lines.list.openInvoice(line.invoiceId)
                ToolTip.visible: !lines.canOpen && hovered
                ToolTip.text: qsTr("Invoice details aren't available in this version of Velto.")
                onActiveFocusChanged: if (activeFocus) lines.positionViewAtIndex(line.index, ListView.Contain)

                // The card is drawn piecewise: the first row has its upper corners, the last its lower.
                background: Item {
                    clip: true
                    Rectangle {
                        x: 0
                        y: line.isFirst ? 0 : -12
                        width: parent.width
                        height: parent.height + (line.isFirst ? 0 : 12) + (line.isLast ? 0 : 12)
                        radius: Theme.rowRadius
                        color: row.hovered ? Qt.tint(Theme.cardBackground, Theme.softFill) : Theme.cardBackground
                        border.width: 1
                        border.color: Qt.alpha(Theme.primary, Theme.separator.a * 0.6)
                    }
                    Rectangle {
                        visible: !line.isLast
                        x: 12
                        y: parent.height - 1
                        width: parent.width - 12
                        height: 1
                        color: Theme.separator
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        visible: row.activeFocus
                        radius: Theme.radius
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.focusRing
                    }
                }

                contentItem: ColumnLayout {
                    spacing: 7

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: lines.rowSpacing
                        PlainText {
                            objectName: "rowNumber"
                            Layout.preferredWidth: lines.numberWidth
                            text: line.numberText
                            color: line.isUnnumbered ? Theme.secondary : Theme.primary
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        PlainText {
                            objectName: "rowClient"
                            Layout.fillWidth: true
                            text: line.clientName
                            font.pixelSize: Theme.bodySize
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        PlainText {
                            objectName: "rowAmount"
                            text: line.amountText
                            font.family: "monospace"
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.Medium
                            maximumLineCount: 1
                        }
                        PlainText {
                            objectName: "rowDue"
                            Layout.preferredWidth: 80
                            horizontalAlignment: Text.AlignRight
                            text: line.dueText
                            font.pixelSize: Theme.calloutSize
                            color: line.isOverdue ? Theme.error : Theme.secondary
                        }
                    }
                    // The latest customer notifications, under the client's name.
                    DashboardReminderHistory {
                        objectName: "reminderHistory"
                        Layout.fillWidth: true
                        Layout.leftMargin: lines.numberWidth + lines.rowSpacing
                        visible: line.isOverdue
                        reminders: line.reminders
                        olderText: line.olderReminders
                        emptyText: line.remindersEmptyText
                        label: "Customer notifications"
                    }
                }
            }
        }
    }
}
