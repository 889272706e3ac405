import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// The External Work screen: header with "Manage Sources" and "Refresh"; while a provider is
// connected the inbox card, the notices and the rows (or the loading or empty card); otherwise a
// connect card per provider. Every showing starts from a fresh model.
FocusScope {
    id: root

    required property ExternalWorkEnvironment environment
    readonly property ExternalWorkPanelModel panel: panelModel

    objectName: "externalWorkPanel"

    ExternalWorkPanelModel {
        id: panelModel
        environment: root.environment
    }
    Component.onCompleted: panelModel.appear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The title and the actions share a row while both fit; in a narrow panel the actions go
        // under the title, so neither is cut off.
        GridLayout {
            id: header
            readonly property bool fits: width >= titleRow.implicitWidth + actions.implicitWidth + 16
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 22
            Layout.bottomMargin: 22
            columns: fits ? 2 : 1
            columnSpacing: 16
            rowSpacing: 12

            RowLayout {
                id: titleRow
                Layout.fillWidth: true
                spacing: 14

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: Theme.largeRadius
                    color: Qt.alpha(Theme.accent, 0.12)
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        icon: "tray"
                        weight: VeltoIconWeight.Duotone
                        size: 24
                        foreground: Theme.accent
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 2
                    spacing: 4
                    PlainText {
                        text: "External Work"
                        font.pixelSize: Theme.largeTitleSize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        Layout.fillWidth: true
                        // Wraps in whatever width the row leaves; its one-line width would push
                        // the actions out of the panel.
                        Layout.preferredWidth: 280
                        text: "Search assigned work across Asana and Linear, import it into Velto, and start the right timer from one place."
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondary
                        wrapMode: Text.Wrap
                    }
                }
            }
            RowLayout {
                id: actions
                Layout.alignment: header.fits ? (Qt.AlignTop | Qt.AlignRight) : Qt.AlignLeft
                Layout.topMargin: header.fits ? 10 : 0
                spacing: 10
                Button {
                    objectName: "manageSourcesButton"
                    visible: panelModel.showsManageSources
                    text: "Manage Sources"
                    iconName: "sliders-horizontal"
                    onClicked: panelModel.openIntegrationsSettings()
                }
                Button {
                    objectName: "refreshButton"
                    text: panelModel.isLoading ? "" : "Refresh"
                    iconName: panelModel.isLoading ? "" : "arrow-clockwise"
                    enabled: !panelModel.isLoading
                    implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding, 40)
                    onClicked: panelModel.refresh()
                    Spinner {
                        anchors.centerIn: parent
                        visible: panelModel.isLoading
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        ScrollView {
            id: scroller
            objectName: "panelScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 16

                Item { implicitHeight: 8 }

                Rectangle {
                    objectName: "inboxCard"
                    visible: panelModel.hasConnectedProvider
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    implicitHeight: inbox.implicitHeight + 28
                    radius: Theme.panelRadius
                    color: Theme.cardBackground
                    ExternalWorkInboxCard {
                        id: inbox
                        x: 14
                        y: 14
                        width: parent.width - 28
                        panel: panelModel
                    }
                }
                // Out of reach of the backend: the items below are the ones last loaded.
                ExternalWorkNotice {
                    objectName: "offlineNotice"
                    visible: panelModel.hasConnectedProvider && panelModel.offlineText.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: panelModel.offlineText
                    tone: Theme.secondary
                    icon: "cloud-slash"
                }
                ExternalWorkNotice {
                    objectName: "messageNotice"
                    visible: panelModel.hasConnectedProvider && panelModel.message.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: panelModel.message
                    tone: Theme.greenLabel
                    icon: "check-circle"
                }
                ExternalWorkNotice {
                    objectName: "errorNotice"
                    visible: panelModel.hasConnectedProvider && panelModel.issueError.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: panelModel.issueError
                    tone: Theme.redLabel
                    icon: "warning"
                }
                Rectangle {
                    objectName: "loadingCard"
                    visible: panelModel.hasConnectedProvider && panelModel.listState === "loading"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    implicitHeight: loadingRow.implicitHeight + 36
                    radius: Theme.largeRadius
                    color: Theme.cardBackground
                    RowLayout {
                        id: loadingRow
                        x: 18
                        y: 18
                        spacing: 10
                        Spinner {}
                        PlainText {
                            text: "Loading external work…"
                            font.pixelSize: Theme.calloutSize
                            color: Theme.secondary
                        }
                    }
                }
                Repeater {
                    model: panelModel.hasConnectedProvider ? panelModel.items : null
                    delegate: ExternalWorkItemRow {
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        panel: panelModel
                    }
                }
                ExternalWorkEmptyCard {
                    objectName: "emptyCard"
                    visible: panelModel.hasConnectedProvider && panelModel.listState === "empty"
                             && panelModel.offlineText.length === 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    icon: panelModel.emptyIcon
                    title: panelModel.emptyTitle
                    message: panelModel.emptyMessage
                    onRefreshRequested: panelModel.refresh()
                }
                // One card under the other, each as wide as the panel allows.
                ColumnLayout {
                    objectName: "connectCards"
                    visible: !panelModel.hasConnectedProvider
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    spacing: 14
                    Repeater {
                        model: panelModel.hasConnectedProvider ? [] : panelModel.connectCards
                        delegate: ExternalWorkConnectCard {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            onConnectRequested: provider => panelModel.connectProvider(provider)
                            onManageRequested: panelModel.openIntegrationsSettings()
                        }
                    }
                }
                Item { implicitHeight: 8 }
            }
        }
    }

    // The association sheet over the window while an import or a map asks for a project.
    Popup {
        objectName: "associationPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: panelModel.associationSheet !== null
        background: Item {}
        Overlay.modal: Rectangle { color: Theme.scrim }
        contentItem: Loader {
            id: sheetLoader
            focus: true
            Connections {
                target: panelModel
                function onAssociationSheetChanged() {
                    sheetLoader.sourceComponent = null;
                    if (panelModel.associationSheet !== null)
                        sheetLoader.sourceComponent = sheetComponent;
                }
            }
        }
    }
    Component {
        id: sheetComponent
        ExternalWorkProjectAssociationSheet {
            model: panelModel.associationSheet
            focus: true
        }
    }
}
