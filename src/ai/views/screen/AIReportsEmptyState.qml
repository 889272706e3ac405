import QtQuick
import QtQuick.Controls
import Velto.AIReports
import Velto.Controls

// No report stored yet: a word and the button that opens the generation sheet. The button shows
// the header action's shortcut; it registers none of its own, which would take the keys from it.
Item {
    id: root

    required property AIReportsScreenModel model

    objectName: "emptyState"

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 16
        Accessible.role: Accessible.StaticText
        Accessible.name: "No reports yet. Generate your first report to get insights about your time tracking data."

        VeltoPhIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "sparkle"
            weight: VeltoIconWeight.Regular
            size: 40
            foreground: Theme.tertiary
        }
        PlainText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No Reports Yet"
            font.pixelSize: Theme.titleSize
            font.weight: Font.Medium
        }
        PlainText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Generate your first AI report to get insights\nabout your time tracking data."
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
        Button {
            objectName: "generateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            highlighted: true
            text: "Generate Report"
            iconName: "sparkle"
            Accessible.name: "Generate your first AI report"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Generate Report (Ctrl+Shift+R)"
            onClicked: root.model.openGenerationSheet()
            Keys.onReturnPressed: clicked()
        }
        AccentShortcutPill {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ctrl+Shift+R"
        }
    }
}
