import QtQuick
import Velto.SignIn

// Shown while the local store opens and the services are wired: the logo with its spinner, the
// same splash the sign-in shows while the session is restored.
AuthPhaseSplashView {
    property bool running: true

    objectName: "startupSplash"
    showsSpinner: running
}
