import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Activity tab: the four capture switches and how long captured activity is kept.
Item {
    id: tab

    required property SettingsEnvironment environment

    PrivacyAutomationSettingsModel {
        id: privacy
        objectName: "privacyModel"
        environment: tab.environment
        shown: tab.visible
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Activity Timeline") }
        SettingsCardModifier {
            Switch {
                objectName: "captureSwitch"
                Layout.fillWidth: true
                text: qsTr("Capture app timeline while a timer is running")
                checked: privacy.captureEnabled
                onToggled: privacy.captureEnabled = checked
            }
            PlainText {
                objectName: "captureUnavailable"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: privacy.unavailableText.length > 0
                text: privacy.unavailableText
                wrapMode: Text.WordWrap
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
            SettingsCardDivider { gap: 10 }
            Switch {
                objectName: "windowTitlesSwitch"
                Layout.fillWidth: true
                text: qsTr("Capture window titles")
                checked: privacy.captureWindowTitles
                onToggled: privacy.captureWindowTitles = checked
            }
            SettingsCardDivider { gap: 10 }
            Switch {
                objectName: "localOnlySwitch"
                Layout.fillWidth: true
                text: qsTr("Keep raw activity metadata local")
                checked: privacy.localOnly
                onToggled: privacy.localOnly = checked
            }
            SettingsCardDivider { gap: 10 }
            Switch {
                objectName: "shareSummariesSwitch"
                Layout.fillWidth: true
                text: qsTr("Share reviewed summaries with workspace")
                enabled: !privacy.localOnly
                checked: privacy.shareSummaries
                onToggled: privacy.shareSummaries = checked
            }
        }

        SettingsSectionHeader { title: qsTr("Local Retention") }
        SettingsCardModifier {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    PlainText {
                        objectName: "retentionLabel"
                        Layout.fillWidth: true
                        text: qsTr("Keep local activity metadata for %1 days").arg(privacy.retentionDays)
                    }
                    SpinBox {
                        objectName: "retentionStepper"
                        from: 1
                        to: 180
                        value: privacy.retentionDays
                        onValueModified: privacy.retentionDays = value
                        Accessible.name: qsTr("Keep local activity metadata for %1 days").arg(privacy.retentionDays)
                    }
                }
                PlainText {
                    Layout.fillWidth: true
                    text: qsTr("App exclusions are managed by Velto so sensitive system apps stay out of activity capture without requiring manual desktop id setup.")
                    wrapMode: Text.WordWrap
                    color: Theme.secondary
                    font.pixelSize: Theme.calloutSize
                }
            }
        }
    }
}
