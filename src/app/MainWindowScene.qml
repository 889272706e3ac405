import QtQuick
import QtQuick.Controls
import Velto.Controls as Kit
import Velto.App
import Velto.Clients
import Velto.Shell
import Velto.MainWindow
import Velto.TaskList
import Velto.TrackingWorkspace

// The main window "main": a splash while the start-up task runs, then the main window view.
ApplicationWindow {
    id: window

    required property VeltoApp app

    objectName: "main"
    title: "Velto"
    width: 1000
    height: 640

    menuBar: AppMenuBar {
        commands: window.app.commands
        // The shown screen's header action holds its key; the menu item of that key lets it go.
        heldShortcut: window.app.ready && window.app.mainWindowModel.rootState.rootContent === MainWindowRootState.MainShell
                      && window.app.mainWindowModel.navigation.headerAction.available === true
                      ? window.app.mainWindowModel.navigation.headerAction.key : ""
    }

    Loader {
        anchors.fill: parent
        sourceComponent: window.app.ready ? readyContent : placeholderContent
    }

    Component {
        id: placeholderContent

        StartupSplashView {
            running: window.app.storeUnavailableMessage.length === 0
            Component.onCompleted: window.app.performStartup()
        }
    }

    // The clients' task sheet, which a task row's Edit and a ledger row's Edit Task open.
    Component {
        id: clientsTaskSheet

        EditTaskSheetHost {
            objectName: "editTaskSheetHost"
            environment: window.app.editorEnvironment
        }
    }

    // The clients' project list sheet, which the task list presents while its flag is set.
    Component {
        id: clientsProjectList

        ProjectManagementSheetHost {
            environment: window.app.editorEnvironment
        }
    }

    // Each section's content in the main window.
    Component {
        id: trackingContent

        TrackingWorkspaceView {
            ledger: window.app.trackingLedger.ledger
            workspace: window.app.trackingLedger.workspace
            sheets: window.app.sheets
            taskSheet: window.app.editorEnvironment ? clientsTaskSheet : null
            searchText: window.app.mainWindowModel.navigation.taskSearchText
            taskPane: Component {
                TaskListView {
                    objectName: "taskList"
                    model: window.app.taskListModel
                    taskSheet: window.app.editorEnvironment ? clientsTaskSheet : null
                    projectListSheet: window.app.editorEnvironment ? clientsProjectList : null
                    focus: true
                }
            }
        }
    }

    // The other sections are made from their own files when first shown (see ScreenLoader).
    Component {
        id: clientsContent
        ScreenLoader { app: window.app; screen: "screens/ClientsScreen.qml" }
    }
    Component {
        id: invoicesContent
        ScreenLoader { app: window.app; screen: "screens/InvoicesScreen.qml" }
    }
    Component {
        id: teamContent
        ScreenLoader { app: window.app; screen: "screens/TeamScreen.qml" }
    }
    Component {
        id: externalWorkPanelContent
        ScreenLoader { app: window.app; screen: "screens/ExternalWorkScreen.qml" }
    }
    Component {
        id: summaryContent
        ScreenLoader { app: window.app; screen: "screens/SummaryScreen.qml" }
    }
    Component {
        id: reportsContent
        ScreenLoader { app: window.app; screen: "screens/ReportsScreen.qml" }
    }
    Component {
        id: estimatesContent
        ScreenLoader { app: window.app; screen: "screens/EstimatesScreen.qml" }
    }
    Component {
        id: rulesContent
        ScreenLoader { app: window.app; screen: "screens/RulesScreen.qml" }
    }

    // The splash, the sign-in screen or the shell, as the sign-in state says.
    Component {
        id: readyContent

        MainWindowView {
            model: window.app.mainWindowModel
            signInViewModel: window.app.signInViewModel
            sidebarEnvironment: window.app.sidebarEnvironment
            sectionContents: ({
                "Tracking": trackingContent,
                "Clients": clientsContent,
                "Summary": summaryContent,
                "Estimates": estimatesContent,
                "Rules": rulesContent,
                "Invoices": invoicesContent,
                "Workspace": teamContent,
                "External Work": externalWorkPanelContent,
                "Reports": reportsContent
            })
            commandPalette: Component {
                ScreenLoader { app: window.app; screen: "overlays/CommandPaletteOverlay.qml" }
            }
            assistantPanel: Component {
                ScreenLoader { app: window.app; screen: "screens/AssistantScreen.qml" }
            }
        }
    }

    // The sheets are made from their own files when first asked for (see OverlayLoader).
    OverlayLoader {
        objectName: "newTaskSheetHostLoader"
        anchors.fill: parent
        app: window.app
        overlay: "overlays/NewTaskOverlay.qml"
        wanted: window.app.ready && window.app.newTaskSheetPresenter.sheet !== null
    }

    OverlayLoader {
        objectName: "externalWorkAssociationHostLoader"
        anchors.fill: parent
        app: window.app
        overlay: "overlays/ExternalWorkAssociationOverlay.qml"
        wanted: window.app.ready && window.app.externalWorkAssociationPresenter.sheet !== null
    }

    OverlayLoader {
        objectName: "reportSheetHostLoader"
        anchors.fill: parent
        app: window.app
        overlay: "overlays/ReportSheetOverlay.qml"
        wanted: window.app.ready && window.app.reportSheetPresenter.sheet !== null
    }

    OverlayLoader {
        objectName: "sendInvoiceSheetHostLoader"
        anchors.fill: parent
        app: window.app
        overlay: "overlays/SendInvoiceOverlay.qml"
        wanted: window.app.ready && window.app.sendInvoiceSheetPresenter.sheet !== null
    }

    Loader {
        anchors.fill: parent
        active: window.app.ready
        sourceComponent: IdlePromptAlert {
            model: window.app.idlePromptModel
        }
    }

    // The store alerts are made when first shown.
    Kit.PopupLoader {
        anchors.fill: parent
        wanted: window.app.ready && window.app.degradedPersistenceMessage.length > 0
        sourceComponent: Dialog {
            objectName: "recoveryAlert"
            title: qsTr("Velto opened in recovery mode")
            anchors.centerIn: parent
            width: Math.min(window.width - 80, 480)
            modal: true
            closePolicy: Popup.CloseOnEscape
            standardButtons: Dialog.Ok
            visible: window.app.ready && window.app.degradedPersistenceMessage.length > 0
            onClosed: window.app.dismissRecoveryAlert()

            Label {
                width: parent.width
                text: window.app.degradedPersistenceMessage
                wrapMode: Text.WordWrap
            }
        }
    }

    // The store was left in place and cannot be used: nothing to do but say why and quit.
    Kit.PopupLoader {
        anchors.fill: parent
        wanted: window.app.storeUnavailableMessage.length > 0
        sourceComponent: Dialog {
            objectName: "storeUnavailableAlert"
            title: qsTr("Velto cannot open its data")
            anchors.centerIn: parent
            width: Math.min(window.width - 80, 480)
            modal: true
            closePolicy: Popup.NoAutoClose
            visible: window.app.storeUnavailableMessage.length > 0
            onAccepted: window.app.quitForUnavailableStore()

            footer: DialogButtonBox {
                Button {
                    text: qsTr("Quit Velto")
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
            }

            Label {
                width: parent.width
                text: window.app.storeUnavailableMessage
                wrapMode: Text.WordWrap
            }
        }
    }
}
