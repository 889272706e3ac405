import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sheets
import Velto.Controls

// The issues of the project mapped in Linear or Asana: the source header, a search box, the
// list, and the texts for loading, no match, no issue and no mapped source.
ColumnLayout {
    id: root

    required property NewTaskSheetModel model
    readonly property color accent: HexColor.fromHex(AppAccentSetting.appAccentColorHex)
    readonly property color separator: Qt.alpha(Theme.primary, 0.18)
    readonly property color tertiary: Qt.alpha(Theme.primary, 0.4)

    function applyFocus() {
        if (root.model.focus.field === root.model.externalTaskSearchField)
            searchField.forceActiveFocus();
    }
    Connections {
        target: root.model.focus
        function onFieldChanged() { root.applyFocus() }
    }
    Component.onCompleted: applyFocus()

    spacing: 8

    RowLayout {
        visible: root.model.showsLinksSpinner
        spacing: 8
        BusyIndicator { Layout.preferredWidth: 16; Layout.preferredHeight: 16; running: parent.visible }
        PlainText {
            text: "Checking mapped Linear and Asana projects…"
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }

    RowLayout {
        visible: root.model.hasExternalSource
        spacing: 8
        Image {
            objectName: "providerLogo"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            sourceSize: Qt.size(32, 32)
            source: root.model.externalProviderTitle === "Linear"
                    ? "qrc:/qt/qml/Velto/Sheets/images/IntegrationLinearLogo.svg"
                    : "qrc:/qt/qml/Velto/Sheets/images/IntegrationAsanaLogo.svg"
            Accessible.name: root.model.externalProviderTitle
        }
        ColumnLayout {
            spacing: 1
            PlainText {
                text: root.model.externalProviderTitle
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
            PlainText {
                text: root.model.externalSourceSubtitle
                font.pixelSize: Theme.footnoteSize
                color: root.tertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item { Layout.fillWidth: true }
    }

    Rectangle {
        visible: root.model.hasExternalSource
        Layout.fillWidth: true
        implicitHeight: searchRow.implicitHeight + 14
        radius: Theme.rowRadius
        color: Theme.controlBackground
        border.color: root.separator
        border.width: Theme.hairlineWidth
        RowLayout {
            id: searchRow
            anchors.fill: parent
            anchors.leftMargin: 9
            anchors.rightMargin: 9
            anchors.topMargin: 7
            anchors.bottomMargin: 7
            spacing: 6
            VeltoPhIcon {
                icon: "magnifying-glass"
                weight: VeltoIconWeight.Regular
                size: 12
                foreground: Theme.secondary
            }
            TextField {
                id: searchField
                objectName: "externalTaskSearchField"
                Layout.fillWidth: true
                placeholderText: "Search " + root.model.externalProviderTitle + " tasks…"
                placeholderTextColor: Theme.secondary
                color: Theme.primary
                text: root.model.externalTaskSearchText
                font.pixelSize: Theme.calloutSize
                background: null
                padding: 0
                onTextEdited: root.model.externalTaskSearchText = text
                onActiveFocusChanged: if (activeFocus) root.model.focus.field = root.model.externalTaskSearchField
            }
        }
    }

    RowLayout {
        visible: root.model.hasExternalSource && root.model.isLoadingIssues
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 8
        BusyIndicator { Layout.preferredWidth: 16; Layout.preferredHeight: 16; running: parent.visible }
        PlainText {
            text: "Loading " + root.model.externalProviderTitle + " tasks…"
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }

    Flickable {
        id: issueList
        objectName: "externalIssueList"
        visible: root.model.hasExternalSource && !root.model.isLoadingIssues && root.model.externalIssueRows.length > 0
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(176, issueColumn.implicitHeight)
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        clip: true
        contentHeight: issueColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: issueColumn
            width: issueList.width - 8
            spacing: 5

            Repeater {
                model: root.model.externalIssueRows

                delegate: Rectangle {
                    id: issueRow
                    required property var modelData
                    objectName: "issueRow_" + modelData.id
                    width: issueColumn.width
                    implicitHeight: issueText.implicitHeight + 14
                    radius: Theme.rowRadius
                    color: modelData.picked ? Qt.alpha(root.accent, 0.1)
                                            : Theme.controlBackground
                    border.width: Theme.hairlineWidth
                    border.color: modelData.picked ? Qt.alpha(root.accent, 0.35)
                                                   : Qt.alpha(root.separator, 0.6)
                    TapHandler { onTapped: root.model.selectExternalIssue(issueRow.modelData.id) }

                    ColumnLayout {
                        id: issueText
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.topMargin: 7
                        anchors.bottomMargin: 7
                        spacing: 3
                        PlainText {
                            Layout.fillWidth: true
                            text: issueRow.modelData.title
                            font.pixelSize: Theme.calloutSize
                            font.weight: issueRow.modelData.picked ? Font.DemiBold : Font.Normal
                            color: issueRow.modelData.picked ? root.accent : Theme.primary
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            visible: issueRow.modelData.detail.length > 0
                            spacing: 6
                            Repeater {
                                model: issueRow.modelData.detail
                                PlainText {
                                    required property string modelData
                                    text: modelData
                                    font.pixelSize: Theme.footnoteSize
                                    color: Theme.secondary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    PlainText {
        objectName: "externalIssuesEmptyText"
        visible: root.model.hasExternalSource && !root.model.isLoadingIssues && root.model.externalIssueRows.length === 0
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        text: root.model.externalIssuesEmptyText
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
    }

    Rectangle {
        objectName: "noSourceBox"
        visible: !root.model.hasExternalSource && !root.model.showsLinksSpinner
        Layout.fillWidth: true
        implicitHeight: noSourceColumn.implicitHeight + 20
        radius: Theme.rowRadius
        color: Qt.alpha(Theme.secondary, 0.08)
        ColumnLayout {
            id: noSourceColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 4
            PlainText {
                text: "No " + root.model.externalProviderTitle + " source is mapped to this Velto project yet."
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
            PlainText {
                Layout.fillWidth: true
                text: "Use Workspace → Integrations to map this project, or describe the task manually."
                font.pixelSize: Theme.footnoteSize
                color: root.tertiary
                wrapMode: Text.Wrap
            }
        }
    }

    PlainText {
        objectName: "externalTaskErrorText"
        visible: root.model.externalTaskErrorMessage.length > 0
        Layout.fillWidth: true
        text: root.model.externalTaskErrorMessage
        font.pixelSize: Theme.captionSize
        color: Theme.red
        wrapMode: Text.Wrap
    }
}
