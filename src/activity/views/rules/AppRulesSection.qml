import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Rules

// The "App Rules" card: whether rules leave this computer and how their last sync went, the sync
// and new-rule buttons, then one row per rule of the scope.
ColumnLayout {
    id: section

    required property ActivityRulesModel model

    signal newRuleRequested

    spacing: 12

    SettingsSectionHeader { title: qsTr("App Rules") }
    SettingsCardModifier {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        objectName: "ruleStatusText"
                        Layout.fillWidth: true
                        text: section.model.statusText
                        wrapMode: Text.WordWrap
                        color: Theme.secondary
                        font.pixelSize: Theme.calloutSize
                    }
                    PlainText {
                        objectName: "ruleSyncLine"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: section.model.syncLine
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                    PlainText {
                        objectName: "ruleSyncError"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: section.model.syncError
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.error
                        font.pixelSize: Theme.captionSize
                    }
                }
                Button {
                    objectName: "syncRulesButton"
                    visible: !section.model.localOnly
                    flat: true
                    iconName: "arrow-clockwise"
                    Accessible.name: qsTr("Sync Rules")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Sync Rules")
                    onClicked: section.model.syncRules()
                }
                Button {
                    objectName: "newRuleButton"
                    flat: true
                    iconName: "plus"
                    Accessible.name: qsTr("New Rule")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("New Rule")
                    onClicked: section.newRuleRequested()
                }
            }
            SettingsCardDivider {}
            PlainText {
                objectName: "noRulesText"
                Layout.fillWidth: true
                visible: section.model.rules.count === 0
                text: qsTr("No learned category rules yet. Use Remember in Activity Review, or add a rule manually.")
                wrapMode: Text.WordWrap
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
            Repeater {
                objectName: "ruleRows"
                model: section.model.rules
                delegate: ColumnLayout {
                    id: ruleDelegate
                    required property string key
                    required property string title
                    required property string detail
                    required property string fallbackIcon
                    required property url iconSource
                    required property bool isEnabled
                    required property bool showsDivider
                    Layout.fillWidth: true
                    spacing: 8
                    ActivityRuleRow {
                        Layout.fillWidth: true
                        title: ruleDelegate.title
                        detail: ruleDelegate.detail
                        fallbackIcon: ruleDelegate.fallbackIcon
                        iconSource: ruleDelegate.iconSource
                        isEnabled: ruleDelegate.isEnabled
                        onToggle: section.model.toggleRule(ruleDelegate.key)
                        onRemove: section.model.deleteRule(ruleDelegate.key)
                    }
                    SettingsCardDivider { visible: ruleDelegate.showsDivider }
                }
            }
        }
    }
}
