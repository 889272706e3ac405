import QtQuick
import Velto.App
import Velto.SignIn

SignInView {
    id: overlay

    required property VeltoApp app

    viewModel: overlay.app.signInViewModel
    liveTicksEnabled: overlay.Window.active
}
