import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices
import Velto.InvoiceRows

// One invoice: a header (back to the list, number, status), then cards: the sender, the details
// with the notes, a warning when the client has no e-mail address, the lines, the totals, the
// payments, the customer notification history and the actions. Only the deleted placeholder once
// the invoice is gone. Everything that shows data is plain text.
Item {
    id: root

    required property InvoiceDetailModel model
    /// Shows the "Invoices" back button in the header.
    property bool showsBack: false

    signal back

    objectName: "invoiceDetailView"
    implicitWidth: 720
    implicitHeight: 760

    // Deleted: nothing else.
    ColumnLayout {
        objectName: "deletedPlaceholder"
        visible: root.model.deleted
        anchors.centerIn: parent
        spacing: 16
        VeltoPhIcon {
            Layout.alignment: Qt.AlignHCenter
            icon: "trash"
            weight: VeltoIconWeight.Regular
            size: 32
            foreground: Theme.tertiary
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: "Invoice deleted"
            color: Theme.secondary
            font.pixelSize: Theme.largeTitleSize
        }
        Button {
            objectName: "deletedBackButton"
            Layout.alignment: Qt.AlignHCenter
            visible: root.showsBack
            text: "Back to Invoices"
            onClicked: root.back()
        }
    }

    ColumnLayout {
        visible: !root.model.deleted
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 12
            RowLayout {
                spacing: 6
                Button {
                    objectName: "backButton"
                    visible: root.showsBack
                    flat: true
                    text: "Invoices"
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.DemiBold
                    onClicked: root.back()
                }
                VeltoPhIcon {
                    visible: root.showsBack
                    icon: "caret-right"
                    weight: VeltoIconWeight.Bold
                    size: 9
                    foreground: Theme.tertiary
                }
                PlainText {
                    objectName: "headerTitle"
                    text: root.model.displayNumber
                    color: root.showsBack ? Theme.secondary : Theme.primary
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.DemiBold
                }
            }
            InvoiceStatusBadge {
                label: root.model.badgeLabel
                tone: root.model.badgeTone
            }
            Item { Layout.fillWidth: true }
            Spinner {
                objectName: "updatingSpinner"
                visible: root.model.isUpdating
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroller
            objectName: "invoiceDetailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroller.availableWidth - 40
                x: 20
                y: 20
                spacing: 20

                // From
                SettingsCardModifier {
                    objectName: "senderCard"
                    visible: root.model.showsSender
                    ColumnLayout {
                        spacing: 10
                        SettingsSectionHeader { title: "From" }
                        RowLayout {
                            spacing: 12
                            Image {
                                objectName: "senderLogo"
                                visible: root.model.logoSource.length > 0
                                source: root.model.logoSource
                                Layout.preferredWidth: 60
                                Layout.preferredHeight: 60
                                Layout.alignment: Qt.AlignTop
                                fillMode: Image.PreserveAspectFit
                                sourceSize: Qt.size(120, 120)
                            }
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                Layout.fillWidth: true
                                spacing: 4
                                PlainText {
                                    visible: text.length > 0
                                    text: root.model.companyName
                                    font.pixelSize: Theme.bodySize
                                    font.weight: Font.DemiBold
                                }
                                PlainText {
                                    visible: text.length > 0
                                    text: root.model.companyAddress
                                    color: Theme.secondary
                                    font.pixelSize: Theme.calloutSize
                                }
                                PlainText {
                                    visible: text.length > 0
                                    text: root.model.bankDetails
                                    color: Theme.secondary
                                    font.pixelSize: Theme.captionSize
                                }
                            }
                        }
                    }
                }

                InvoiceDetailsCard { model: root.model }

                // No e-mail address
                Rectangle {
                    objectName: "emailBanner"
                    visible: root.model.showsEmailBanner
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 24
                    radius: Theme.rowRadius
                    color: Qt.alpha(Theme.yellow, 0.08)
                    border.width: 1
                    border.color: Qt.alpha(Theme.yellow, 0.3)
                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        VeltoPhIcon {
                            icon: "warning"
                            weight: VeltoIconWeight.Fill
                            size: 14
                            foreground: Theme.yellowLabel
                        }
                        PlainText {
                            Layout.fillWidth: true
                            text: "Please add an email address to this client before sending."
                            color: Theme.secondary
                            font.pixelSize: Theme.calloutSize
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                InvoiceLineItemsCard { model: root.model }
                InvoiceTotalsCard { model: root.model }
                InvoicePaymentHistory { model: root.model }

                // Customer notification history
                SettingsCardModifier {
                    objectName: "notificationHistoryCard"
                    visible: root.model.showsNotificationHistory
                    ColumnLayout {
                        spacing: 8
                        SettingsSectionHeader { title: "Customer Notification History" }
                        InvoiceReminderHistoryInlineView {
                            Layout.fillWidth: true
                            reminders: root.model.reminders
                            emptyText: root.model.reminderEmptyText
                            maxEntries: 25
                            label: "Customer notifications"
                        }
                    }
                }

                InvoiceActionBar {
                    model: root.model
                    onExportLocationNeeded: name => exportDialog.open(name)
                }
                Item { implicitHeight: 20 }
            }
        }
    }

    InvoiceDetailDialogs {
        id: dialogs
        anchors.fill: parent
        model: root.model
    }

    InvoiceExportLocationDialog {
        id: exportDialog
        model: root.model
    }

    Connections {
        target: root.model
        function onExportLocationRequested(name) { exportDialog.open(name) }
    }
}
