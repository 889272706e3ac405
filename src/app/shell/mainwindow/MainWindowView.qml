import QtQuick
import Velto.Controls
import Velto.MainWindow
import QtQuick.Controls
import Velto.SignIn
import Velto.Sidebar

// The main window's root: the launch splash, the sign-in screen or the shell, as the window
// model's root state says, with the what's-new and onboarding sheets over them.
Item {
    id: root

    required property MainWindowModel model
    required property SignInViewModel signInViewModel
    required property SidebarEnvironment sidebarEnvironment
    // Each section's content by its raw value (see MainWindowDetailArea).
    property var sectionContents: ({})
    property bool dark: Theme.dark
    readonly property int content: model.rootState.rootContent
    // The palette's view, given by the application (it lives in a module above this one).
    property Component commandPalette: null
    // The assistant panel, made while the model shows it; the assistant is unavailable without one.
    property Component assistantPanel: null

    objectName: "mainWindowView"
    implicitWidth: 1000
    implicitHeight: 640


    Rectangle {
        objectName: "glassBackground"
        anchors.fill: parent
        color: Theme.glass
    }

    AuthWindowFrameConfigurator {
        width: 0
        height: 0
        // The first launch's onboarding needs the work size: the sign-in window grows while it
        // shows and returns to the card afterwards.
        mode: root.model.showOnboarding && root.model.rootState.authWindowMode === AuthWindowMode.Compact
              ? AuthWindowMode.Expanded : root.model.rootState.authWindowMode
    }

    // The shell's smallest window, set once the frame has grown to the work size (the frame
    // configurator lifts every limit while it resizes).
    readonly property bool shellFits: root.content === MainWindowRootState.MainShell
                                      && root.width >= 900 && root.height >= 560
    onShellFitsChanged: if (shellFits) minimumSizeTimer.restart()
    Timer {
        id: minimumSizeTimer
        interval: 480
        onTriggered: {
            if (!root.shellFits || !root.Window.window)
                return;
            root.Window.window.minimumWidth = 900;
            root.Window.window.minimumHeight = 560;
        }
    }

    // Loaded only while it shows (its fade-out included): hidden, its animation would go on drawing.
    Loader {
        id: authPhaseSplashLoader
        objectName: "authPhaseSplashLoader"
        anchors.fill: parent
        readonly property bool shown: root.content === MainWindowRootState.Splash
                                      || root.content === MainWindowRootState.SplashWithSpinner
        opacity: shown ? 1 : 0
        active: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        sourceComponent: AuthPhaseSplashView {
            showsSpinner: root.content === MainWindowRootState.SplashWithSpinner
            dark: root.dark
            // Fading out, the beams hold still: each of their frames costs the main thread a repaint
            // while it makes the screen that replaces them.
            liveTicksEnabled: authPhaseSplashLoader.shown
        }
    }

    Loader {
        objectName: "signInViewLoader"
        anchors.fill: parent
        readonly property bool shown: root.content === MainWindowRootState.SignIn
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.98
        active: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
        Component.onCompleted: setSource("SignInScreen.qml", { "viewModel": root.signInViewModel })
        onLoaded: item.dark = Qt.binding(() => root.dark)
    }

    Item {
        id: shellHost
        objectName: "shellHost"
        anchors.fill: parent
        // The session notice stands below the shell, never over the sidebar's user row.
        anchors.bottomMargin: sessionNotice.visible ? sessionNotice.height + sessionNotice.anchors.margins : 0
        readonly property bool shown: root.content === MainWindowRootState.MainShell
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.98
        // Shown as it becomes the root screen, not at the first frame of its fade-in (a hidden
        // window draws none).
        visible: shown || opacity > 0
        Behavior on opacity { NumberAnimation { duration: 350 } }
        Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }

        // The shell is made on a turn of its own, the second after it shows: a launch hands the kept
        // session over in the turn that reveals it, and the lists that follow a hand-over are
        // rebuilt on the next; all three together held the window too long.
        property bool mayLoad: false
        function allowLoad() {
            mayLoad = visible;
        }
        function allowLoadNextTurn() {
            Qt.callLater(allowLoad);
        }
        onVisibleChanged: {
            if (!visible)
                mayLoad = false;
            else if (!mayLoad)
                Qt.callLater(allowLoadNextTurn);
        }
        Component.onCompleted: if (visible) Qt.callLater(allowLoadNextTurn)

        Loader {
            id: shellLoader
            objectName: "shellLoader"
            anchors.fill: parent
            active: shellHost.visible && shellHost.mayLoad
            sourceComponent: shellComponent
        }
        // Replaced data gives a fresh shell, and with it fresh view state.
        Connections {
            target: root.model
            function onDataGenerationChanged() {
                shellLoader.sourceComponent = null;
                shellLoader.sourceComponent = shellComponent;
            }
        }
        Component {
            id: shellComponent
            MainShellView {
                model: root.model
                sidebarEnvironment: root.sidebarEnvironment
                sectionContents: root.sectionContents
                assistantPanel: root.assistantPanel
            }
        }
    }

    // The header action's key, held here rather than by the shell's button: the menu bar lets it go
    // as soon as the shell is the root screen, before the shell is made.
    Shortcut {
        sequence: root.model.navigation.headerAction.key || ""
        enabled: root.content === MainWindowRootState.MainShell
                 && root.model.navigation.headerAction.available === true
        onActivated: root.model.navigation.runHeaderAction()
        // The menu bar's item of the same key may share the press; this screen's action wins.
        onActivatedAmbiguously: root.model.navigation.runHeaderAction()
    }

    SessionNoticeBanner {
        id: sessionNotice
        viewModel: root.signInViewModel
        dark: root.dark
    }

    SheetPresenter {
        id: whatsNewPresenter
        objectName: "whatsNewPresenter"
        presented: root.model.showWhatsNew
        onDismissed: root.model.showWhatsNew = false
        readonly property Item sheet: whatsNewLoader.item
        // Kept inside the window: drawn smaller where the window is too small for it.
        readonly property real fit: sheet ? Math.min(1, (root.width - 32) / sheet.implicitWidth,
                                                     (root.height - 32) / Math.max(1, sheet.implicitHeight)) : 1
        width: sheet ? sheet.implicitWidth * fit : 0
        height: sheet ? sheet.implicitHeight * fit : 0
        Item {
            // Made from its own file while it shows (its closing included) and let go after.
            Loader {
                id: whatsNewLoader
                focus: true
                readonly property bool wanted: whatsNewPresenter.presented || whatsNewPresenter.visible
                onWantedChanged: whatsNewLoader.make()
                Component.onCompleted: whatsNewLoader.make()
                function make() {
                    if (!wanted)
                        whatsNewLoader.source = "";
                    else if (whatsNewLoader.status === Loader.Null)
                        whatsNewLoader.setSource("WhatsNewSheet.qml", { "model": root.model });
                }
                onLoaded: {
                    const sheet = item;
                    sheet.width = Qt.binding(() => sheet.implicitWidth);
                    sheet.height = Qt.binding(() => sheet.implicitHeight);
                    sheet.scale = Qt.binding(() => whatsNewPresenter.fit);
                    sheet.transformOrigin = Item.TopLeft;
                    sheet.done.connect(() => root.model.showWhatsNew = false);
                }
            }
        }
    }

    SheetPresenter {
        id: onboardingPresenter
        objectName: "onboardingPresenter"
        presented: root.model.showOnboarding
        // Escape is Skip; a click beside the card changes nothing.
        closePolicy: Popup.CloseOnEscape
        onDismissed: if (root.model.onboarding) root.model.onboarding.complete()
        // At its own size once the window has grown for it; smaller only in a window too small for it.
        readonly property real fit: Math.min(1, (root.width - 16) / 600, (root.height - 16) / 580)
        width: 600 * fit
        height: 580 * fit
        // Made from its own file while there is an onboarding: it is compiled only at a first launch.
        Loader {
            id: onboardingLoader
            anchors.fill: parent
            property QtObject shown: null
            function follow() {
                const onboarding = root.model.onboarding;
                if (onboarding === onboardingLoader.shown)
                    return;
                onboardingLoader.shown = onboarding;
                if (onboarding === null)
                    onboardingLoader.source = "";
                else
                    onboardingLoader.setSource("OnboardingView.qml", { "model": onboarding,
                                                   "width": 600, "height": 580, "transformOrigin": Item.TopLeft });
            }
            Component.onCompleted: onboardingLoader.follow()
            onLoaded: {
                const view = item;
                view.scale = Qt.binding(() => onboardingPresenter.fit);
            }
            Connections {
                target: root.model
                function onPresentationChanged() { onboardingLoader.follow(); }
            }
        }
    }

    SheetPresenter {
        id: commandPalettePresenter
        objectName: "commandPalettePresenter"
        presented: root.model.showCommandPalette && root.commandPalette !== null
        // The palette takes Escape itself: it steps back out of a drill-down before it closes.
        closePolicy: Popup.CloseOnPressOutside
        onDismissed: root.model.showCommandPalette = false
        Loader {
            active: commandPalettePresenter.visible
            sourceComponent: root.commandPalette
            focus: true
        }
    }

    // The association sheet closes on either ending; a failed import outlives it here.
    PopupLoader {
        wanted: root.model.externalWorkImportError.length > 0
        sourceComponent: Dialog {
            objectName: "externalWorkImportErrorAlert"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: 380
            modal: true
            title: "Import failed"
            visible: root.model.externalWorkImportError.length > 0
            closePolicy: Popup.CloseOnEscape
            standardButtons: Dialog.Ok
            onClosed: root.model.dismissExternalWorkImportError()
            Overlay.modal: Rectangle {
                color: Theme.scrim
            }

            Label {
                objectName: "externalWorkImportErrorText"
                width: parent.width
                text: root.model.externalWorkImportError
                wrapMode: Text.Wrap
            }
        }
    }

    Component.onCompleted: root.model.appear()
}
