import QtQuick
import Velto.App
import Velto.MenuBar
import Velto.Summary

// The popover's content, made from its own file on the first opening: a popover never opened is
// never compiled or built.
PopoverView {
    id: content

    required property VeltoApp app

    extra: content.app.menuBarExtra
    signedIn: content.app.authController.isSignedIn
    idlePromptModel: content.app.idlePromptModel
    syncService: content.app.taxonomySyncService
    backendConnection: content.app.backendConnection
    // Made from its own file: a session that opens signed in never compiles the sign-in view.
    signInView: Component {
        ScreenLoader { app: content.app; screen: "overlays/PopoverSignIn.qml" }
    }
    summaryView: Component {
        SummaryView {
            model: content.app.summaryModel
            // Each opening refreshes the server totals; closing drops a refresh still waiting.
            readonly property bool shown: content.app.menuBarExtra.popoverState.isOpen
            onShownChanged: shown ? model.appeared() : model.disappeared()
            Component.onCompleted: if (shown) model.appeared()
            Component.onDestruction: if (model) model.disappeared()
        }
    }
    onOpenDashboard: content.app.showMainWindow()
    onCloseRequested: content.app.setMenuPresented(false)
}
