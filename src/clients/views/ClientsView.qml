import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The Clients section: the client list beside the selected client's detail (or an opened
// project's page in place of both), the editor inspector at the trailing edge, and the delete
// confirmation. Its screen model is made with the
// view and goes with it.
FocusScope {
    id: root

    required property ClientsEnvironment environment
    readonly property ClientsViewModel screen: environment.makeScreen(root)
    /// Makes the host of the new-invoice sheet the detail's "Invoice" opens, over the screen's
    /// `invoiceSheets` presenter; made while the screen has one. Without it no sheet shows.
    property Component invoiceSheet: null
    /// Makes the host of a project page's estimate import (see ProjectDetailPane).
    property Component estimateImport: null

    objectName: "clientsView"

    Component.onCompleted: screen.screenShown()
    Component.onDestruction: screen.screenHidden()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // An editor that closed because its client or project went says why.
        Rectangle {
            objectName: "inspectorClosedBanner"
            visible: root.screen.inspector.closedMessage.length > 0
            Layout.fillWidth: true
            Layout.margins: 8
            implicitHeight: bannerRow.implicitHeight + 16
            radius: Theme.rowRadius
            color: Qt.alpha(Theme.accent, 0.1)
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: 8
                PlainText {
                    Layout.fillWidth: true
                    text: root.screen.inspector.closedMessage
                    wrapMode: Text.Wrap
                }
                Button {
                    text: qsTr("OK")
                    onClicked: root.screen.inspector.dismissClosedMessage()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // A fresh page for each project: its sections start their loads for it.
            Repeater {
                model: root.screen.projectDetail ? [root.screen.projectDetail] : []
                delegate: ProjectDetailPane {
                    required property ProjectDetailModel modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    screen: root.screen
                    page: modelData
                    estimateImport: root.estimateImport
                }
            }

            SplitView {
                id: split
                visible: root.screen.projectDetail === null
                Layout.fillWidth: true
                Layout.fillHeight: true
                orientation: Qt.Horizontal
                handle: Rectangle {
                    implicitWidth: 1
                    color: Theme.separator
                    containmentMask: Item { x: -3; width: 7; height: split.height }
                }

                ClientListColumn {
                    id: listColumn
                    SplitView.minimumWidth: 220
                    // Gives way toward its least width before the detail would run past the card.
                    SplitView.preferredWidth: Math.max(220, Math.min(280, split.width - 361))
                    SplitView.maximumWidth: 460
                    screen: root.screen
                    focus: true
                }

                Item {
                    SplitView.minimumWidth: 360
                    SplitView.fillWidth: true
                    clip: true

                    // Made while a client is selected: with none, nothing of it is drawn.
                    Loader {
                        id: detailView
                        anchors.fill: parent
                        active: root.screen.detail.hasClient
                        sourceComponent: ClientDetailView {
                            screen: root.screen
                        }
                    }
                    ColumnLayout {
                        objectName: "clientPlaceholder"
                        visible: !root.screen.detail.hasClient
                        anchors.centerIn: parent
                        spacing: 12
                        VeltoPhIcon {
                            Layout.alignment: Qt.AlignHCenter
                            icon: "buildings"
                            weight: VeltoIconWeight.Regular
                            size: 36
                            foreground: Theme.tertiary
                        }
                        PlainText {
                            text: qsTr("Select a client to view its projects.")
                            font.pixelSize: Theme.bodySize
                            color: Theme.secondary
                        }
                    }
                }
            }

            ClientsInspector {
                visible: root.screen.inspector.isOpen
                Layout.fillHeight: true
                Layout.minimumWidth: 340
                Layout.preferredWidth: 410
                Layout.maximumWidth: 520
                inspector: root.screen.inspector
                onVisibleChanged: {
                    // The detail changes width in the coming polish, often in the same turn as the
                    // save that closed the editor changed its content.
                    if (detailView.item)
                        detailView.item.settleLayouts();
                    // Back to the list when the editor closes.
                    if (!visible)
                        listColumn.forceActiveFocus();
                }
            }
        }
    }

    // The detail's "Invoice": a new invoice for the shown client.
    Loader {
        active: root.screen.invoiceSheets !== null
        sourceComponent: root.invoiceSheet
    }

    Connections {
        target: root.screen
        function onDeleteConfirmChanged() {
            if (root.screen.showDeleteConfirm)
                deleteDialog.open();
            else
                deleteDialog.close();
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "deleteClientDialog"
        title: qsTr("Delete Client?")
        anchors.centerIn: parent
        width: Math.min(root.width - 80, 440)
        modal: true
        closePolicy: Popup.CloseOnEscape
        onRejected: root.screen.cancelDelete()
        onAccepted: root.screen.confirmDelete()
        onOpened: cancelDeleteButton.forceActiveFocus()

        PlainText {
            objectName: "deleteClientMessage"
            width: parent.width
            text: root.screen.deleteMessage
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmDeleteClientButton"
                text: qsTr("Delete")
                destructive: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                id: cancelDeleteButton
                objectName: "cancelDeleteClientButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
