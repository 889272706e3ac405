import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Billing tab: the default hourly rate and whether new entries start billable.
Item {
    id: tab

    required property SettingsEnvironment environment

    BillingSettingsTabModel {
        id: billing
        objectName: "billingModel"
        environment: tab.environment
        shown: tab.visible
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Invoice Defaults") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                spacing: 2
                PlainText { text: qsTr("Hourly Rate") }
                Item { Layout.fillWidth: true }
                PlainText {
                    text: "$"
                    color: Theme.secondary
                }
                TextField {
                    objectName: "rateField"
                    Layout.preferredWidth: 80
                    horizontalAlignment: TextInput.AlignRight
                    placeholderText: "0.00"
                    text: billing.rateText
                    onTextEdited: billing.rateText = text
                    onAccepted: billing.commitRateText()
                    Accessible.name: qsTr("Hourly Rate")
                }
            }
            SettingsCardDivider { gap: 10 }
            Switch {
                objectName: "billableSwitch"
                Layout.fillWidth: true
                text: qsTr("Mark new entries as billable")
                checked: billing.defaultBillable
                onToggled: billing.defaultBillable = checked
            }
        }
    }
}
