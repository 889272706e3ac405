import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Invoice tab: company block and logo, numbering, terms, currency and tax, saved together.
Item {
    id: tab

    required property SettingsEnvironment environment
    readonly property real labelWidth: 130

    InvoiceSettingsTabModel {
        id: invoice
        objectName: "invoiceModel"
        environment: tab.environment
        shown: tab.visible
    }

    component RowLabel: PlainText {
        Layout.preferredWidth: tab.labelWidth
        Layout.alignment: Qt.AlignVCenter
    }

    component BlockEditor: TextArea {
        Layout.fillWidth: true
        Layout.preferredHeight: 60
        wrapMode: TextEdit.Wrap
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Company Info") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                RowLabel { text: qsTr("Company Name") }
                TextField {
                    objectName: "companyNameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("e.g. Harbour Light Design")
                    text: invoice.companyName
                    onTextEdited: invoice.companyName = text
                    Accessible.name: qsTr("Company Name")
                }
            }
            SettingsCardDivider { gap: 10 }
            PlainText { text: qsTr("Company Address") }
            BlockEditor {
                objectName: "companyAddressField"
                text: invoice.companyAddress
                onTextChanged: if (text !== invoice.companyAddress) invoice.companyAddress = text
                Accessible.name: qsTr("Company Address")
            }
            SettingsCardDivider { gap: 10 }
            PlainText { text: qsTr("Bank Details") }
            BlockEditor {
                objectName: "bankDetailsField"
                text: invoice.bankDetails
                onTextChanged: if (text !== invoice.bankDetails) invoice.bankDetails = text
                Accessible.name: qsTr("Bank Details")
            }
            SettingsCardDivider { gap: 10 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                RowLabel { text: qsTr("Logo") }
                Image {
                    objectName: "logoPreview"
                    visible: invoice.logoPreview.toString().length > 0
                    source: invoice.logoPreview
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    sourceSize: Qt.size(80, 80)
                    fillMode: Image.PreserveAspectFit
                    cache: false
                }
                Button {
                    objectName: "chooseLogoButton"
                    text: qsTr("Choose Logo…")
                    onClicked: logoDialog.openIn(logoDialog.chooser.standardFolder())
                }
                Button {
                    objectName: "removeLogoButton"
                    visible: invoice.logoPath.length > 0
                    flat: true
                    iconName: "x-circle"
                    Accessible.name: qsTr("Remove logo")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Remove logo")
                    onClicked: invoice.removeLogo()
                }
                Item { Layout.fillWidth: true }
            }
            SettingsCardDivider { gap: 10 }
            Switch {
                objectName: "showCompanyNameSwitch"
                Layout.fillWidth: true
                text: qsTr("Show company name on invoice")
                checked: invoice.showCompanyName
                onToggled: invoice.showCompanyName = checked
            }
            PlainText {
                Layout.fillWidth: true
                text: qsTr("Turn off if your logo already includes your brand name.")
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
            }
        }

        SettingsSectionHeader { title: qsTr("Invoicing Defaults") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                RowLabel { text: qsTr("Invoice Prefix") }
                TextField {
                    objectName: "prefixField"
                    Layout.preferredWidth: 120
                    placeholderText: qsTr("e.g. INV-")
                    text: invoice.invoicePrefix
                    onTextEdited: invoice.invoicePrefix = text
                    Accessible.name: qsTr("Invoice Prefix")
                }
                Item { Layout.fillWidth: true }
            }
            SettingsCardDivider { gap: 10 }
            RowLayout {
                Layout.fillWidth: true
                RowLabel { text: qsTr("Next Invoice #") }
                SettingsNumberStepper {
                    objectName: "nextNumber"
                    text: invoice.nextInvoiceNumberText
                    placeholder: "1"
                    accessibleName: qsTr("Next Invoice #")
                    onCommit: typed => invoice.setNextInvoiceNumberText(typed)
                    onStep: delta => invoice.stepNextInvoiceNumber(delta)
                }
                Item { Layout.fillWidth: true }
            }
            SettingsCardDivider { gap: 10 }
            RowLayout {
                Layout.fillWidth: true
                RowLabel { text: qsTr("Payment Terms") }
                SettingsNumberStepper {
                    objectName: "paymentDays"
                    text: invoice.defaultPaymentDaysText
                    placeholder: "30"
                    fieldWidth: 60
                    accessibleName: qsTr("Payment Terms")
                    onCommit: typed => invoice.setDefaultPaymentDaysText(typed)
                    onStep: delta => invoice.stepPaymentDays(delta)
                }
                PlainText {
                    text: qsTr("days")
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
            }
            SettingsCardDivider { gap: 10 }
            RowLayout {
                Layout.fillWidth: true
                RowLabel { text: qsTr("Currency") }
                ComboBox {
                    objectName: "currencyPicker"
                    implicitWidth: 120
                    model: invoice.currencyChoices
                    currentIndex: invoice.currencyIndex
                    onActivated: index => invoice.chooseCurrency(index)
                    Accessible.name: qsTr("Currency")
                }
                Item { Layout.fillWidth: true }
            }
            SettingsCardDivider { gap: 10 }
            RowLayout {
                Layout.fillWidth: true
                RowLabel { text: qsTr("Tax Rate") }
                TextField {
                    objectName: "taxRateField"
                    Layout.preferredWidth: 80
                    horizontalAlignment: TextInput.AlignRight
                    placeholderText: "0"
                    text: invoice.taxRateText
                    Accessible.name: qsTr("Tax Rate")
                    onEditingFinished: {
                        invoice.setTaxRateText(text);
                        text = Qt.binding(() => invoice.taxRateText);
                    }
                }
                PlainText {
                    text: "%"
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            Spinner { visible: invoice.isSaving }
            AccentReadableProminentButtonStyle {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: !invoice.isSaving
                onClicked: invoice.save()
            }
        }
        PlainText {
            objectName: "saveErrorText"
            Layout.fillWidth: true
            visible: invoice.saveError.length > 0
            text: invoice.saveError
            color: Theme.error
            font.pixelSize: Theme.calloutSize
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "saveSuccessText"
            visible: invoice.saveSuccess
            text: qsTr("Settings saved")
            color: Theme.greenLabel
            font.pixelSize: Theme.calloutSize
        }
    }

    OpenFileDialog {
        id: logoDialog
        objectName: "logoDialog"
        title: qsTr("Choose Company Logo")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)")]
        onFileChosen: file => invoice.chooseLogo(file)
    }
}
