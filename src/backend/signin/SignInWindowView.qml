import QtQuick
import Velto.Controls
import Velto.SignIn

// A window's content around the sign-in: the splash until the first authentication state is
// known, the sign-in card while nobody is signed in (compact window), and `signedInContent`
// once someone is (expanded window).
Item {
    id: root

    required property SignInViewModel viewModel
    // The AuthController; only its isSignedIn is read.
    required property QtObject auth
    property bool initialAuthResolved: true
    property Component signedInContent: null
    property bool dark: Theme.dark

    readonly property bool signedIn: auth.isSignedIn

    AuthWindowFrameConfigurator {
        width: 0
        height: 0
        mode: root.signedIn ? AuthWindowMode.Expanded
                            : (root.initialAuthResolved ? AuthWindowMode.Compact : -1)
    }

    // Loaded only while it shows (its fade-out included): hidden, its animation would go on drawing.
    Loader {
        objectName: "authPhaseSplashLoader"
        anchors.fill: parent
        opacity: !root.signedIn && !root.initialAuthResolved ? 1 : 0
        active: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        sourceComponent: AuthPhaseSplashView {
            showsSpinner: true
            dark: root.dark
        }
    }

    Loader {
        objectName: "signInViewLoader"
        anchors.fill: parent
        active: !root.signedIn && root.initialAuthResolved
        sourceComponent: SignInView {
            viewModel: root.viewModel
            dark: root.dark
        }
    }

    Loader {
        objectName: "signedInContentLoader"
        anchors.fill: parent
        active: root.signedIn
        sourceComponent: root.signedInContent
    }

    SessionNoticeBanner {
        viewModel: root.viewModel
        dark: root.dark
    }
}
