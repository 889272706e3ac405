import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// The project map: a Velto project and a provider project to pair, and the saved pairs.
IntegrationManageCard {
    id: card

    required property IntegrationManageModel model

    objectName: "projectMapCard"

    PlainText {
        text: "Project map"
        font.pixelSize: Theme.subheadlineSize
        font.weight: Font.DemiBold
    }
    PlainText {
        Layout.fillWidth: true
        text: "Map one Velto project to one " + card.model.displayName
              + " project. When a task belongs to a mapped external project, Velto can preselect the matching local project."
        font.pixelSize: Theme.calloutSize
        color: Theme.secondary
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ComboBox {
            objectName: "appProjectPicker"
            Layout.fillWidth: true
            textRole: "label"
            valueRole: "value"
            model: card.model.appProjectOptions
            Accessible.name: "Velto project"
            currentIndex: Math.max(0, indexOfValue(card.model.selectedVeltoProjectId))
            onActivated: card.model.selectedVeltoProjectId = currentValue
        }
        ComboBox {
            objectName: "externalProjectPicker"
            Layout.fillWidth: true
            textRole: "label"
            valueRole: "value"
            model: card.model.externalProjectOptions
            Accessible.name: card.model.displayName + " project"
            currentIndex: Math.max(0, indexOfValue(card.model.selectedExternalProjectId))
            onActivated: card.model.selectedExternalProjectId = currentValue
        }
        Button {
            objectName: "saveMapButton"
            text: card.model.isSavingProjectLink ? "" : "Save map"
            highlighted: true
            enabled: card.model.canSaveProjectMap
            Layout.minimumWidth: 100
            onClicked: card.model.saveMap()
            Spinner {
                anchors.centerIn: parent
                visible: card.model.isSavingProjectLink
                color: Theme.textOnAccent
            }
        }
    }
    PlainText {
        objectName: "noLinksText"
        visible: card.model.links.length === 0
        text: "No mapped projects yet."
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: card.model.links.length > 0
        spacing: 8
        Repeater {
            model: card.model.links
            delegate: Rectangle {
                id: linkRow
                required property var modelData
                objectName: "linkRow-" + modelData.id
                Layout.fillWidth: true
                implicitHeight: linkLayout.implicitHeight + 20
                radius: Theme.rowRadius
                color: Theme.controlBackground
                border.width: 1
                border.color: Theme.separator
                RowLayout {
                    id: linkLayout
                    x: 10
                    y: 10
                    width: linkRow.width - 20
                    spacing: 10
                    ColumnLayout {
                        spacing: 2
                        PlainText {
                            objectName: "linkAppName"
                            text: linkRow.modelData.appName
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.DemiBold
                        }
                        PlainText {
                            text: "Velto project"
                            font.pixelSize: Theme.footnoteSize
                            color: Theme.secondary
                        }
                    }
                    VeltoPhIcon {
                        icon: "arrow-right"
                        weight: VeltoIconWeight.Regular
                        size: 12
                        foreground: Theme.secondary
                    }
                    ColumnLayout {
                        spacing: 2
                        PlainText {
                            objectName: "linkExternalName"
                            text: linkRow.modelData.externalName
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.DemiBold
                        }
                        PlainText {
                            text: linkRow.modelData.externalCaption
                            font.pixelSize: Theme.footnoteSize
                            color: Theme.secondary
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "removeLinkButton"
                        text: "Remove"
                        destructive: true
                        enabled: !linkRow.modelData.removing
                        onClicked: card.model.removeLink(linkRow.modelData.id)
                    }
                }
            }
        }
    }
}
