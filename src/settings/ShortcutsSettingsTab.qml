import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Shortcuts tab: the six global shortcuts in two cards, each recorded or cleared in place.
Item {
    id: tab

    required property SettingsEnvironment environment

    ShortcutsSettingsModel {
        id: shortcuts
        objectName: "shortcutsModel"
        environment: tab.environment
        shown: tab.visible
    }

    component ShortcutRow: ColumnLayout {
        id: row
        required property var entry
        property bool first: false
        Layout.fillWidth: true
        spacing: 4

        SettingsCardDivider {
            gap: 10
            visible: !row.first
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            PlainText { text: row.entry.label }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "clear_" + row.entry.name
                flat: true
                text: qsTr("Clear")
                font.pixelSize: Theme.captionSize
                enabled: row.entry.shortcut.length > 0
                onClicked: shortcuts.clear(row.entry.name)
                Accessible.name: qsTr("Clear %1").arg(row.entry.label)
            }
            ShortcutRecorderField {
                id: recorder
                objectName: "recorder_" + row.entry.name
                shortcutText: row.entry.shortcut
                onCombination: (key, modifiers) => recorder.refusal = shortcuts.record(row.entry.name, key, modifiers)
            }
        }
        PlainText {
            objectName: "note_" + row.entry.name
            Layout.alignment: Qt.AlignRight
            visible: text.length > 0
            text: recorder.refusal.length > 0 ? recorder.refusal : row.entry.refused
            color: Theme.error
            font.pixelSize: Theme.captionSize
        }
    }

    SettingsTabPage {
        anchors.fill: parent

        PlainText {
            objectName: "unsupportedCaption"
            Layout.fillWidth: true
            visible: shortcuts.unsupportedCaption.length > 0
            text: shortcuts.unsupportedCaption
            wrapMode: Text.WordWrap
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }

        SettingsSectionHeader { title: qsTr("Global Shortcuts") }
        SettingsCardModifier {
            Repeater {
                model: shortcuts.rows.slice(0, 4)
                delegate: ShortcutRow {
                    required property var modelData
                    required property int index
                    entry: modelData
                    first: index === 0
                }
            }
        }

        SettingsSectionHeader { title: qsTr("Reports") }
        SettingsCardModifier {
            Repeater {
                model: shortcuts.rows.slice(4)
                delegate: ShortcutRow {
                    required property var modelData
                    required property int index
                    entry: modelData
                    first: index === 0
                }
            }
        }
    }
}
