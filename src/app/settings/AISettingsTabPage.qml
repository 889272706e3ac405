import QtQuick
import QtQuick.Layouts
import Velto.Settings
import Velto.AISettings

// The settings window's AI tab: the AI's sections on the window's tab page, over their model,
// which reads and writes through the settings environment.
Item {
    id: tab

    required property SettingsEnvironment environment

    SettingsTabPage {
        anchors.fill: parent

        AISettingsTab {
            Layout.fillWidth: true
            ai: AISettingsTabModel {
                objectName: "aiSettingsModel"
                environment: tab.environment
                shown: tab.visible
            }
        }
    }
}
