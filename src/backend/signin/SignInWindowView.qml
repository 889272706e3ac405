import QtQuick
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
    property bool dark: palette.window.hslLightness < 0.5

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

    // Said once, over whatever the window shows after the sign-in.
    Rectangle {
        objectName: "sessionNotice"
        visible: root.viewModel.sessionNotice.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: noticeText.implicitHeight + 20
        radius: 8
        color: Qt.rgba(1, 0.584, 0, root.dark ? 0.28 : 0.16)
        Text {
            id: noticeText
            anchors.left: parent.left
            anchors.right: closeNotice.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            text: root.viewModel.sessionNotice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.dark ? "white" : "black"
            font.pixelSize: 12
        }
        SignInTextButton {
            id: closeNotice
            objectName: "sessionNotice.dismiss"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            textColor: root.dark ? "white" : "black"
            onClicked: root.viewModel.dismissSessionNotice()
        }
    }
}
