import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Timer tab: idle detection, time rounding and the long-timer alert.
Item {
    id: tab

    required property SettingsEnvironment environment

    TimerSettingsModel {
        id: timer
        objectName: "timerModel"
        environment: tab.environment
        shown: tab.visible
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Idle Detection") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                PlainText { text: qsTr("Idle threshold") }
                Slider {
                    objectName: "idleSlider"
                    Layout.fillWidth: true
                    from: 1
                    to: 60
                    stepSize: 1
                    value: timer.idleMinutes
                    onMoved: timer.idleMinutes = Math.floor(value)
                    Accessible.name: qsTr("Idle threshold")
                }
                PlainText {
                    objectName: "idleValue"
                    Layout.preferredWidth: 46
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("%1 min").arg(timer.idleMinutes)
                    color: Theme.secondary
                }
            }
            SettingsCardDivider { gap: 10 }
            RowLayout {
                Layout.fillWidth: true
                PlainText { text: qsTr("Discard entries shorter than %1 s").arg(timer.discardSeconds) }
                Item { Layout.fillWidth: true }
                SpinBox {
                    objectName: "discardStepper"
                    from: 1
                    to: 30
                    value: timer.discardSeconds
                    onValueModified: timer.discardSeconds = value
                    Accessible.name: qsTr("Discard entries shorter than %1 s").arg(timer.discardSeconds)
                }
            }
        }

        SettingsSectionHeader { title: qsTr("Time Rounding") }
        SettingsCardModifier {
            Switch {
                objectName: "roundingSwitch"
                Layout.fillWidth: true
                text: qsTr("Round time entry duration")
                checked: timer.roundingEnabled
                onToggled: timer.roundingEnabled = checked
            }
            SettingsCardDivider {
                gap: 10
                visible: timer.roundingEnabled
            }
            RowLayout {
                Layout.fillWidth: true
                visible: timer.roundingEnabled
                PlainText {
                    text: qsTr("Round to nearest")
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                ComboBox {
                    objectName: "roundingPicker"
                    implicitWidth: 100
                    model: timer.roundingChoices
                    currentIndex: timer.roundingIndex
                    onActivated: index => timer.chooseRounding(index)
                    Accessible.name: qsTr("Round to nearest")
                }
            }
        }

        SettingsSectionHeader { title: qsTr("Notifications") }
        SettingsCardModifier {
            Switch {
                objectName: "notificationsSwitch"
                Layout.fillWidth: true
                text: qsTr("Enable timer notifications")
                checked: timer.notificationsEnabled
                onToggled: timer.notificationsEnabled = checked
            }
            SettingsCardDivider {
                gap: 10
                visible: timer.notificationsEnabled
            }
            RowLayout {
                Layout.fillWidth: true
                visible: timer.notificationsEnabled
                PlainText { text: qsTr("Alert after %1 h of continuous tracking").arg(timer.longTimerHours) }
                Item { Layout.fillWidth: true }
                SpinBox {
                    objectName: "alertStepper"
                    from: 1
                    to: 8
                    value: timer.longTimerHours
                    onValueModified: timer.longTimerHours = value
                    Accessible.name: qsTr("Alert after %1 h of continuous tracking").arg(timer.longTimerHours)
                }
            }
        }
    }
}
