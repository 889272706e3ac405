import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// The Estimates screen: header, the start panel and the workspace's estimate documents.
Item {
    id: view

    required property EstimatesEnvironment environment
    readonly property EstimatesListModel list: environment.estimatesList

    function openBuilder() {
        builderPopup.sheetModel = view.environment.newEstimateSheet(builderPopup);
        builderPopup.open();
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            x: 24
            y: 24
            width: scroll.availableWidth - 48
            spacing: 22

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 54
                    implicitHeight: 54
                    radius: Theme.panelRadius
                    color: Qt.alpha(Theme.orange, 0.14)
                    VeltoPhIcon { anchors.centerIn: parent; icon: "calculator"; weight: VeltoIconWeight.Regular; size: 28; foreground: Theme.orange }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 7
                    PlainText { text: qsTr("Estimates"); font.pixelSize: Theme.heroSize; font.weight: Font.Bold }
                    PlainText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        color: Theme.secondary
                        text: qsTr("Create estimate documents for prospects, clients, or linked projects. Link to a project only when you want Velto to track actuals and detect drift against the estimate.")
                    }
                }
                Button {
                    objectName: "newEstimateButton"
                    Layout.alignment: Qt.AlignTop
                    visible: view.list.canCreate
                    highlighted: true
                    iconName: "plus"
                    text: qsTr("New Estimate")
                    onClicked: view.openBuilder()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: startRow.implicitHeight + 36
                radius: Theme.panelRadius
                color: Theme.cardBackground
                RowLayout {
                    id: startRow
                    anchors.fill: parent
                    anchors.margins: 18
                    spacing: 14
                    VeltoPhIcon { Layout.alignment: Qt.AlignTop; icon: "file-plus"; weight: VeltoIconWeight.Regular; size: 24; foreground: Theme.orange }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 5
                        PlainText { text: qsTr("Start from the document"); font.pixelSize: Theme.titleSize; font.weight: Font.DemiBold }
                        PlainText {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: Theme.secondary
                            font.pixelSize: Theme.captionSize
                            text: qsTr("Client and project links are optional. Use a prospect name when the recipient is not in Velto yet; connect the estimate to a project later when the work is approved.")
                        }
                    }
                    Button {
                        objectName: "createButton"
                        Layout.alignment: Qt.AlignTop
                        iconName: "plus"
                        text: qsTr("Create")
                        enabled: view.list.canCreate
                        ToolTip.visible: hovered && !enabled
                        ToolTip.text: qsTr("Only workspace owners and admins create estimates")
                        onClicked: view.openBuilder()
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                PlainText { text: qsTr("Documents"); font.pixelSize: Theme.titleSize; font.weight: Font.DemiBold }
                Rectangle {
                    objectName: "emptyCard"
                    visible: view.list.isEmpty
                    Layout.fillWidth: true
                    implicitHeight: emptyColumn.implicitHeight + 36
                    radius: Theme.sheetRadius
                    color: Theme.cardBackground
                    ColumnLayout {
                        id: emptyColumn
                        anchors.fill: parent
                        anchors.margins: 18
                        spacing: 8
                        RowLayout {
                            spacing: 6
                            VeltoPhIcon { icon: "file-text"; weight: VeltoIconWeight.Regular; size: 16; foreground: Theme.primary }
                            PlainText { text: qsTr("No estimate documents yet"); font.weight: Font.DemiBold }
                        }
                        PlainText {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: Theme.secondary
                            text: qsTr("Create an estimate for a prospect, client, or project to start building a budget baseline.")
                        }
                    }
                }
                Repeater {
                    model: view.list.documents
                    delegate: EstimateDocumentRow { Layout.fillWidth: true }
                }
            }
        }
    }

    Popup {
        id: builderPopup
        property NewEstimateSheetModel sheetModel: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        background: Item {}
        Overlay.modal: Rectangle { color: Theme.scrim }
        onClosed: {
            const old = sheetModel;
            sheetModel = null;
            if (old)
                old.destroy();
        }
        contentItem: Loader {
            active: builderPopup.sheetModel !== null
            sourceComponent: NewEstimateSheet {
                objectName: "newEstimateSheet"
                model: builderPopup.sheetModel
                onDismissed: builderPopup.close()
            }
        }
    }
}
