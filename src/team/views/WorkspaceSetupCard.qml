import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// Shown instead of every section while the person has no workspace.
Rectangle {
    id: card

    required property bool isSettingUp
    required property string setupError
    signal setUpRequested

    implicitHeight: content.implicitHeight + 36
    radius: Theme.sheetRadius
    color: Theme.cardBackground

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 18
        spacing: 16

        RowLayout {
            spacing: 14
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: Theme.sheetRadius
                color: Qt.alpha(Theme.accent, 0.12)
                VeltoPhIcon {
                    anchors.centerIn: parent
                    icon: "building-office"
                    weight: VeltoIconWeight.Duotone
                    size: 28
                    foreground: Theme.accent
                }
            }
            PlainText {
                Layout.alignment: Qt.AlignTop
                text: "Set up your workspace"
                font.pixelSize: Theme.title1Size
                font.weight: Font.DemiBold
            }
        }
        RowLayout {
            spacing: 10
            Button {
                objectName: "setUpWorkspaceButton"
                text: card.isSettingUp ? "Setting up\u2026" : "Set Up Workspace"
                iconName: "building-office"
                iconWeight: VeltoIconWeight.Duotone
                highlighted: true
                enabled: !card.isSettingUp
                onClicked: card.setUpRequested()
            }
        }
        RowLayout {
            visible: card.isSettingUp
            spacing: 8
            Spinner { size: 14 }
            PlainText {
                text: "Creating your workspace\u2026"
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
            }
        }
        PlainText {
            objectName: "setupError"
            Layout.fillWidth: true
            visible: card.setupError.length > 0
            text: card.setupError
            color: Theme.error
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.calloutSize
        }
    }
}
