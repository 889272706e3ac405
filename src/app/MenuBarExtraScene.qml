import QtQuick
import Velto.App
import Velto.MenuBar
import Velto.Summary

// The status item's popover: its content once the services exist, sized by the content.
Window {
    id: scene

    required property VeltoApp app

    objectName: "menuBarExtra"
    width: content.item ? content.item.implicitWidth : 320
    height: content.item ? content.item.implicitHeight : 460
    color: "transparent"

    Loader {
        id: content
        anchors.fill: parent
        active: scene.app.ready && scene.app.menuBarExtra !== null
        sourceComponent: PopoverView {
            extra: scene.app.menuBarExtra
            signedIn: scene.app.authController.isSignedIn
            idlePromptModel: scene.app.idlePromptModel
            syncService: scene.app.taxonomySyncService
            // Made from its own file: a session that opens signed in never compiles the sign-in view.
            signInView: Component {
                ScreenLoader { app: scene.app; screen: "overlays/PopoverSignIn.qml" }
            }
            summaryView: Component {
                SummaryView {
                    model: scene.app.summaryModel
                    // Each opening refreshes the server totals; closing drops a refresh still waiting.
                    readonly property bool shown: scene.app.menuBarExtra.popoverState.isOpen
                    onShownChanged: shown ? model.appeared() : model.disappeared()
                    Component.onCompleted: if (shown) model.appeared()
                    Component.onDestruction: if (model) model.disappeared()
                }
            }
            onOpenDashboard: scene.app.showMainWindow()
            onCloseRequested: scene.app.setMenuPresented(false)
        }
    }
}
