import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The Labs tab: a testing surface for work-management features not offered yet.
Item {
    id: tab

    required property SettingsEnvironment environment

    IntegrationPreviewSettingsModel {
        id: labs
        objectName: "labsModel"
        environment: tab.environment
        shown: tab.visible
    }

    component ContextRow: RowLayout {
        id: contextRow
        required property string label
        required property string value
        Layout.fillWidth: true
        spacing: 10
        PlainText {
            Layout.preferredWidth: 86
            Layout.alignment: Qt.AlignTop
            text: contextRow.label
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            font.weight: Font.DemiBold
        }
        TextEdit {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: contextRow.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            color: Theme.primary
            selectionColor: Theme.selection
            font.family: "monospace"
            font.pixelSize: Theme.captionSize
        }
    }

    SettingsTabPage {
        anchors.fill: parent

        SettingsSectionHeader { title: qsTr("Labs") }
        SettingsCardModifier {
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    PlainText {
                        text: qsTr("Experiments")
                        font.pixelSize: Theme.titleSize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: qsTr("Use this hidden testing surface to enable upcoming Velto workflows for your account before they are generally available.")
                        wrapMode: Text.WordWrap
                        color: Theme.secondary
                    }
                }
                Button {
                    objectName: "refreshFlagsButton"
                    Layout.alignment: Qt.AlignTop
                    highlighted: true
                    Layout.minimumWidth: 124
                    enabled: labs.canRefreshFlags
                    text: labs.isLoading ? "" : qsTr("Refresh flags")
                    onClicked: labs.refreshFlags()
                    Spinner {
                        anchors.centerIn: parent
                        visible: labs.isLoading
                        color: Theme.textOnAccent
                    }
                }
            }
            SettingsCardDivider { gap: 16 }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: contextColumn.implicitHeight + 28
                radius: Theme.sheetRadius
                color: Qt.alpha(Theme.secondary, 0.08)
                ColumnLayout {
                    id: contextColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    PlainText {
                        text: qsTr("Testing context")
                        font.weight: Font.DemiBold
                    }
                    ContextRow { label: qsTr("Workspace"); value: labs.workspaceText }
                    ContextRow { label: qsTr("User"); value: labs.userText }
                    ContextRow { label: qsTr("Last refresh"); value: labs.lastRefreshText }
                    RowLayout {
                        visible: labs.lastError.length > 0
                        spacing: 6
                        VeltoPhIcon {
                            icon: "warning"
                            weight: VeltoIconWeight.Fill
                            size: 14
                            foreground: Theme.error
                        }
                        PlainText {
                            objectName: "flagError"
                            text: labs.lastError
                            color: Theme.error
                            font.pixelSize: Theme.captionSize
                        }
                    }
                    PlainText {
                        Layout.fillWidth: true
                        visible: labs.lastError.length === 0
                        text: qsTr("Regular users will not see these surfaces unless the backend flag decision resolves to enabled.")
                        wrapMode: Text.WordWrap
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                }
            }
        }
    }
}
