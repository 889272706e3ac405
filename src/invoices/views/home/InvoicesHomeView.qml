import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Velto.Controls
import Velto.Invoices

// The Invoices screen: the section switch, then the payments banner over the dashboard
// (Overview), or the invoice list (Invoices) as the list's own view shows it. Add Invoice and
// Ctrl+N open the new-invoice sheet in either section.
Item {
    id: view

    required property InvoicesHomeModel model
    required property InvoiceDashboardModel dashboard
    /// The invoice list's view; an item is shown in the Invoices section.
    property Component invoiceList: null

    Component.onCompleted: model.appeared()
    Component.onDestruction: model.disappeared()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SegmentedPicker {
            objectName: "sectionPicker"
            Accessible.name: "Invoices section"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            model: view.model.sections
            currentIndex: view.model.sections.indexOf(view.model.selectedSection)
            onActivated: index => view.model.selectedSection = view.model.sections[index]
        }

        Rectangle {
            objectName: "paymentsBanner"
            visible: view.model.selectedSection === "Overview"
            Layout.fillWidth: true
            implicitHeight: banner.implicitHeight + 32
            color: Theme.cardBackground
            RowLayout {
                id: banner
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14
                Item {
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 16
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        icon: view.model.isStripeConnected ? "seal-check" : "credit-card"
                        weight: view.model.isStripeConnected ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
                        size: 16
                        foreground: view.model.isStripeConnected ? Theme.green : Theme.orange
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    PlainText { objectName: "bannerTitle"; Layout.fillWidth: true; text: view.model.bannerTitle; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold; wrapMode: Text.WordWrap }
                    PlainText { Layout.fillWidth: true; text: view.model.bannerSubtitle; font.pixelSize: Theme.captionSize; color: Theme.secondary; wrapMode: Text.WordWrap }
                    PlainText {
                        objectName: "connectError"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: view.model.connectError
                        font.pixelSize: Theme.captionSize
                        color: Theme.error
                        wrapMode: Text.WordWrap
                    }
                }
                Spinner {
                    visible: view.model.isSyncingInvoices
                    size: 14
                    HoverHandler { id: syncHover }
                    ToolTip.visible: syncHover.hovered
                    ToolTip.text: "Loading invoices"
                }
                Button {
                    id: connectButton
                    objectName: "connectStripeButton"
                    text: view.model.buttonTitle
                    enabled: view.model.canConnect
                    onClicked: view.model.connectStripe()
                    HoverHandler { id: connectHover }
                    ToolTip.visible: connectHover.hovered && !view.model.canConnect
                    ToolTip.text: view.model.connectDisabledReason
                }
            }
        }
        Rectangle {
            visible: view.model.selectedSection === "Overview"
            Layout.fillWidth: true
            height: 1
            color: Theme.separator
        }
        Loader {
            objectName: "homeSection"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: view.model.selectedSection === "Overview" ? overview
                : (view.invoiceList !== null ? view.invoiceList : listMissing)
        }
    }

    NewInvoiceSheetHost {
        anchors.fill: parent
        presenter: view.model.sheets
    }

    Component {
        id: overview
        InvoiceDashboardView { model: view.dashboard }
    }
    Component {
        id: listMissing
        Item {
            PlainText {
                anchors.centerIn: parent
                text: "The invoice list is not available in this build."
                color: Theme.secondary
            }
        }
    }
}
