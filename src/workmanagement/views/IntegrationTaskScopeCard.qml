import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// The provider's tasks in one scope (assigned to the person, or one project), before anything is
// imported. Titles and names are the provider's: plain text.
IntegrationManageCard {
    id: card

    required property IntegrationManageModel model

    objectName: "taskScopeCard"

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            PlainText {
                text: card.model.displayName + " tasks"
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
            }
            PlainText {
                Layout.fillWidth: true
                text: "Preview assigned or project-scoped " + card.model.displayName
                      + " tasks. These are the items that the task picker can import later."
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
        Button {
            objectName: "refreshTasksButton"
            Layout.alignment: Qt.AlignTop
            text: "Refresh tasks"
            enabled: !card.model.isLoadingIssues
            onClicked: card.model.refreshTasks()
        }
    }
    RowLayout {
        spacing: 10
        PlainText {
            text: "Task scope"
            font.pixelSize: Theme.calloutSize
        }
        ComboBox {
            objectName: "scopePicker"
            Layout.preferredWidth: 300
            textRole: "label"
            valueRole: "value"
            model: card.model.scopeOptions
            Accessible.name: "Task scope"
            currentIndex: Math.max(0, indexOfValue(card.model.issueScopeProjectId))
            onActivated: card.model.issueScopeProjectId = currentValue
        }
    }
    RowLayout {
        objectName: "previewLoading"
        visible: card.model.isLoadingIssues
        spacing: 8
        Spinner {}
        PlainText {
            text: "Loading " + card.model.displayName + " tasks…"
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }
    PlainText {
        objectName: "previewEmpty"
        visible: !card.model.isLoadingIssues && card.model.previewRows.length === 0
        text: "No " + card.model.displayName + " tasks returned for this scope."
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: !card.model.isLoadingIssues && card.model.previewRows.length > 0
        spacing: 8
        Repeater {
            model: card.model.previewRows
            delegate: Rectangle {
                id: issueRow
                required property var modelData
                objectName: "previewRow-" + modelData.id
                Layout.fillWidth: true
                implicitHeight: issueLayout.implicitHeight + 20
                radius: Theme.rowRadius
                color: Theme.controlBackground
                border.width: 1
                border.color: Theme.separator
                RowLayout {
                    id: issueLayout
                    x: 10
                    y: 10
                    width: issueRow.width - 20
                    spacing: 10
                    Item {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 18
                        implicitHeight: 14
                        VeltoPhIcon {
                            anchors.centerIn: parent
                            icon: "circle"
                            weight: VeltoIconWeight.Fill
                            size: 12
                            foreground: Theme.secondary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        PlainText {
                            Layout.fillWidth: true
                            text: issueRow.modelData.title
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        RowLayout {
                            spacing: 8
                            PlainText {
                                visible: text.length > 0
                                text: issueRow.modelData.projectName
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.secondary
                            }
                            PlainText {
                                visible: text.length > 0
                                text: issueRow.modelData.stateName
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.secondary
                            }
                        }
                    }
                    Button {
                        objectName: "previewOpenButton"
                        visible: issueRow.modelData.openURL.length > 0
                        text: "Open"
                        flat: true
                        onClicked: card.model.openLink(issueRow.modelData.openURL)
                    }
                }
            }
        }
    }
}
