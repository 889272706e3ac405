import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// This release's notes: the cover, the eyebrow of how it was asked for, the highlights and
// Continue (Return).
Rectangle {
    id: root

    required property MainWindowModel model
    readonly property var release: model.whatsNewRelease
    signal done()

    objectName: "whatsNewSheet"
    implicitWidth: 560
    implicitHeight: column.implicitHeight
    radius: Theme.sheetRadius
    clip: true
    color: Theme.shellBackground
    focus: true
    Keys.onReturnPressed: root.done()
    Keys.onEnterPressed: root.done()

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        Image {
            Layout.fillWidth: true
            Layout.preferredHeight: 190
            // Drawn only while the sheet shows: decoded, the cover is 1.7 MB.
            source: root.visible ? Qt.resolvedUrl("images/WhatsNewCover.svg") : ""
            sourceSize: Qt.size(1120, 380)
            fillMode: Image.PreserveAspectCrop
            clip: true

            AbstractButton {
                objectName: "whatsNewClose"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 18
                width: 28
                height: 28
                focusPolicy: Qt.NoFocus
                Accessible.name: qsTr("Close What's New")
                onClicked: root.done()
                background: Rectangle {
                    radius: Theme.panelRadius
                    color: Theme.thinMaterial
                }
                contentItem: Item {
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        icon: "x"
                        weight: VeltoIconWeight.Bold
                        size: 12
                        foreground: Theme.secondary
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 18

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 7
                PlainText {
                    objectName: "whatsNewEyebrow"
                    text: root.model.whatsNewEyebrow
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Bold
                    font.letterSpacing: 0.9
                    color: Theme.secondary
                }
                PlainText {
                    Layout.fillWidth: true
                    text: root.release.title
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.heroSize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    text: root.release.subtitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.Medium
                    color: Theme.secondary
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: root.release.highlights
                    delegate: WhatsNewHighlightRow {
                        required property var modelData
                        Layout.fillWidth: true
                        item: modelData
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                PlainText {
                    text: root.release.versionLabel
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.Medium
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                Button {
                    id: continueButton
                    objectName: "whatsNewContinue"
                    text: qsTr("Continue")
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    onClicked: root.done()
                    contentItem: PlainText {
                        text: continueButton.text
                        color: Theme.textOnColour
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitWidth: 96
                        implicitHeight: 30
                        radius: Theme.rowRadius
                        color: continueButton.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent
                    }
                }
            }
        }
    }
}
