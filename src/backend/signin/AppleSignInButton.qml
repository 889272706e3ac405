import QtQuick
import Velto.Controls
import Velto.SignIn

// The Apple entry. Without an Apple ID credential on this platform it starts the web
// sign-in with the provider "apple".
OAuthButton {
    iconSource: Qt.resolvedUrl("images/AppleLogo.svg")
    label: "Sign in with Apple"
    textColor: Theme.textOnColour
    backgroundColor: Theme.appleBrand
    borderColor: "transparent"
    isSystemImage: true
}
