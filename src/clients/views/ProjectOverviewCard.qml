import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// The top of a project's page: colour tile, name and client, the actions, then the metric cards
// (estimated, actual and variance for owners and admins; tasks for everyone).
Rectangle {
    id: card

    required property ProjectDetailModel page
    readonly property color projectColor: page.header.colorHex ? page.header.colorHex : Theme.accent

    function toneColor(tone) {
        switch (tone) {
        case "red": return Theme.red;
        case "orange": return Theme.orange;
        case "green": return Theme.green;
        case "secondary": return Theme.secondary;
        }
        return Theme.accent;
    }

    objectName: "projectOverviewCard"
    implicitHeight: column.implicitHeight + 40
    radius: Theme.panelRadius
    color: Qt.alpha(Theme.cardBackground, 0.55)

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 44
                implicitHeight: 44
                radius: Theme.rowRadius
                color: Qt.alpha(card.projectColor, 0.18)
                VeltoPhIcon {
                    anchors.centerIn: parent
                    icon: "folder"
                    weight: VeltoIconWeight.Fill
                    size: 16
                    foreground: card.projectColor
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 4
                PlainText {
                    objectName: "projectTitle"
                    Layout.fillWidth: true
                    text: card.page.header.name ?? ""
                    elide: Text.ElideRight
                    font.pixelSize: Theme.displaySize
                    font.bold: true
                }
                PlainText {
                    objectName: "projectClientName"
                    text: card.page.header.clientName ?? ""
                    font.pixelSize: Theme.calloutSize
                    color: Theme.secondary
                }
            }
            Button {
                objectName: "addTaskButton"
                Layout.alignment: Qt.AlignTop
                text: qsTr("Add Task")
                iconName: "plus"
                onClicked: card.page.addTask()
            }
            Button {
                objectName: "importEstimateButton"
                Layout.alignment: Qt.AlignTop
                visible: card.page.canManage
                text: qsTr("Import Estimate")
                iconName: "sparkle"
                onClicked: card.page.importEstimate()
            }
            Button {
                objectName: "editProjectButton"
                Layout.alignment: Qt.AlignTop
                visible: card.page.canManage
                text: qsTr("Edit")
                iconName: "pencil-simple"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Edit Project")
                onClicked: card.page.editProject()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: card.page.metrics
                delegate: Rectangle {
                    required property var modelData
                    objectName: "metric" + modelData.title
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: metricRow.implicitHeight + 24
                    radius: Theme.cardRadius
                    color: Theme.cardBackground

                    RowLayout {
                        id: metricRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 10
                        VeltoPhIcon {
                            icon: modelData.icon
                            weight: VeltoIconWeight.Bold
                            size: 16
                            foreground: card.toneColor(modelData.tone)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText {
                                objectName: "metricValue"
                                Layout.fillWidth: true
                                text: modelData.value
                                font.pixelSize: Theme.displaySize
                                font.bold: true
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 16
                                elide: Text.ElideRight
                            }
                            PlainText {
                                text: modelData.title
                                font.pixelSize: Theme.captionSize
                                font.weight: Font.Medium
                                color: Theme.secondary
                            }
                        }
                    }
                }
            }
        }
    }
}
