import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// One inbox item: provider mark, title and badges, where it goes (source project → Velto project,
// and why), and its buttons. Every text from the provider is plain text.
Rectangle {
    id: row

    required property string itemId
    required property bool linear
    required property string title
    required property var badges
    required property string externalProjectText
    required property string targetText
    required property bool targetNeedsChoice
    required property string caption
    required property bool mapMode
    required property bool mapEnabled
    required property bool running
    required property string importTitle
    required property bool importEnabled
    required property bool timerEnabled
    required property string openURL
    required property ExternalWorkPanelModel panel

    objectName: "itemRow-" + itemId
    implicitHeight: layout.implicitHeight + 28
    radius: Theme.panelRadius
    color: Theme.cardBackground
    border.width: 1
    border.color: Qt.alpha(Theme.secondary, 0.1)

    RowLayout {
        id: layout
        x: 14
        y: 14
        width: row.width - 28
        spacing: 12

        ExternalWorkProviderMark {
            Layout.alignment: Qt.AlignTop
            linear: row.linear
            markSize: 18
            padding: 7
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 9

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    PlainText {
                        objectName: "rowTitle"
                        Layout.fillWidth: true
                        text: row.title
                        font.pixelSize: Theme.subheadlineSize
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: row.badges
                            delegate: ExternalWorkBadge {
                                required property var modelData
                                objectName: "badge-" + modelData.text
                                text: modelData.text
                                tone: Theme.labelTint(modelData.tone)
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    Button {
                        objectName: "mapProjectButton"
                        visible: row.mapMode
                        text: "Map Project"
                        highlighted: true
                        enabled: row.mapEnabled
                        onClicked: row.panel.requestProjectMap(row.itemId)
                    }
                    Button {
                        objectName: "importButton"
                        visible: !row.mapMode
                        text: row.running ? "" : row.importTitle
                        enabled: row.importEnabled
                        onClicked: row.panel.requestImport(row.itemId, false)
                        Spinner {
                            anchors.centerIn: parent
                            visible: row.running
                        }
                    }
                    Button {
                        objectName: "startTimerButton"
                        visible: !row.mapMode
                        text: row.running ? "" : "Start Timer"
                        highlighted: true
                        enabled: row.timerEnabled
                        onClicked: row.panel.requestImport(row.itemId, true)
                        Spinner {
                            anchors.centerIn: parent
                            visible: row.running
                            color: Theme.textOnAccent
                        }
                    }
                    Button {
                        objectName: "openButton"
                        visible: row.openURL.length > 0
                        text: "Open"
                        onClicked: row.panel.openItem(row.openURL)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PlainText {
                    objectName: "externalProjectText"
                    Layout.maximumWidth: implicitWidth
                    text: row.externalProjectText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
                VeltoPhIcon {
                    icon: "arrow-right"
                    weight: VeltoIconWeight.Regular
                    size: 10
                    foreground: Theme.tertiary
                }
                PlainText {
                    objectName: "targetText"
                    Layout.maximumWidth: implicitWidth
                    text: row.targetText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Medium
                    color: row.targetNeedsChoice ? Theme.orangeLabel : Theme.secondary
                }
                PlainText {
                    objectName: "matchCaption"
                    Layout.fillWidth: true
                    text: row.caption
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.footnoteSize
                    color: Theme.secondary
                }
            }
        }
    }
}
