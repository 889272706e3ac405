import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Clients
import Velto.Controls

// The selected client: name and project count with Edit (owners and admins) and Invoice, then in
// one scroll view its statistics, its projects (or their empty state) and its invoice activity.
FocusScope {
    id: view

    required property ClientsViewModel screen
    readonly property ClientDetailModel detail: screen.detail

    objectName: "clientDetail"

    /// Brings the detail's layouts up to date with their children now, not at the next polish:
    /// Qt 6.4 lays out a resized layout with the children of its last polish, and a repeater's
    /// removed delegates may be freed by then. Call it before the detail's width changes. Children
    /// first, so no parent hands a stale layout a new size.
    function settleLayouts() {
        const settle = item => {
            const children = item.children;
            for (let i = 0; i < children.length; ++i)
                settle(children[i]);
            item.ensurePolished();
        };
        settle(view);
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                PlainText {
                    objectName: "clientTitle"
                    Layout.fillWidth: true
                    text: view.detail.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.displaySize
                    font.weight: Font.Bold
                }
                PlainText {
                    objectName: "clientProjectCount"
                    text: view.detail.projectCountText
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondary
                }
            }
            Button {
                objectName: "editClientButton"
                visible: view.screen.canManage
                text: qsTr("Edit")
                iconName: "pencil-simple"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Edit Client")
                onClicked: view.screen.editClient(view.detail.clientId)
            }
            UnavailableHint {
                reason: qsTr("Invoices aren't available in this version of Velto.")
                Button {
                    objectName: "invoiceButton"
                    enabled: view.screen.invoiceSheets !== null
                    text: qsTr("Invoice")
                    iconName: "file-text"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: qsTr("Create Invoice")
                    onClicked: view.screen.createInvoice()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        ScrollView {
            id: scroll
            objectName: "clientDetailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 0

                ClientStatsPanel {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 16
                    screen: view.screen
                }

                RowLayout {
                    visible: view.detail.projects.count > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 16
                    SettingsSectionHeader { title: qsTr("Projects") }
                    Item { Layout.fillWidth: true }
                    CheckBox {
                        objectName: "showArchivedProjects"
                        text: qsTr("Show archived")
                        font.pixelSize: Theme.captionSize
                        checked: view.screen.showArchivedProjects
                        onToggled: view.screen.showArchivedProjects = checked
                    }
                    Button {
                        objectName: "addProjectButton"
                        visible: view.screen.canManage
                        highlighted: true
                        text: qsTr("Add Project")
                        iconName: "plus"
                        onClicked: view.screen.addProject()
                    }
                }

                GridLayout {
                    id: grid
                    objectName: "projectGrid"
                    visible: view.detail.projects.count > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 10
                    // As many columns as fit at 240 points or more.
                    columns: Math.max(1, Math.floor((scroll.availableWidth - 40 + 12) / (240 + 12)))
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: view.detail.projects
                        delegate: ClientProjectCard {
                            screen: view.screen
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                        }
                    }
                }

                ColumnLayout {
                    objectName: "projectsEmptyState"
                    visible: view.detail.projects.count === 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 12
                    // A child that fills lets the column span the pane, so its items centre in it.
                    Item { Layout.fillWidth: true; implicitHeight: 20 }
                    VeltoPhIcon {
                        Layout.alignment: Qt.AlignHCenter
                        icon: "folder"
                        weight: VeltoIconWeight.Regular
                        size: 32
                        foreground: Theme.tertiary
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("No projects yet.")
                        font.pixelSize: Theme.bodySize
                        color: Theme.secondary
                    }
                    Button {
                        objectName: "emptyAddProjectButton"
                        visible: view.screen.canManage
                        Layout.alignment: Qt.AlignHCenter
                        highlighted: true
                        text: qsTr("Add Project")
                        onClicked: view.screen.addProject()
                    }
                    PlainText {
                        visible: !view.screen.canManage
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Ask an owner or admin to create projects.")
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondary
                    }
                }
                ClientInvoiceActivityCard {
                    visible: view.screen.invoiceActivity.hasInvoices
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 24
                    activity: view.screen.invoiceActivity
                }
                Item { implicitHeight: 20 }
            }
        }
    }
}
