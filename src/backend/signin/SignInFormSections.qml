import QtQuick
import Velto.SignIn
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The form phase: provider buttons, the "or" divider, and the e-mail and password form.
ColumnLayout {
    id: root

    required property SignInViewModel viewModel
    property bool dark: false
    readonly property color primary: Theme.primary
    readonly property color secondary: Qt.alpha(primary, dark ? 0.55 : 0.5)
    readonly property color rule: Qt.alpha(primary, 0.12)

    spacing: 0

    ColumnLayout {
        objectName: "providerButtonStack"
        spacing: 10
        Layout.fillWidth: true

        AppleSignInButton {
            onClicked: root.viewModel.startAppleSignIn()
        }
        OAuthButton {
            iconSource: Qt.resolvedUrl("images/GoogleLogo.svg")
            label: "Continue with Google"
            textColor: root.primary
            backgroundColor: Theme.controlBackground
            borderColor: root.rule
            isSystemImage: false
            onClicked: root.viewModel.startGoogleSignIn()
        }
        OAuthButton {
            objectName: "signIn.githubButton"
            iconSource: Qt.resolvedUrl("images/GitHubLogo.svg")
            label: "Continue with GitHub"
            textColor: Theme.textOnColour
            backgroundColor: Theme.githubBrand
            borderColor: "transparent"
            isSystemImage: false
            onClicked: root.viewModel.startGitHubSignIn()
        }
    }

    RowLayout {
        objectName: "orDivider"
        spacing: 12
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.rule }
        PlainText {
            text: qsTr("or")
            color: root.secondary
            font.pixelSize: Theme.calloutSize
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.rule }
    }

    ColumnLayout {
        objectName: "emailPasswordForm"
        spacing: 10
        Layout.fillWidth: true

        SignInTextField {
            id: emailField
            objectName: "signIn.emailField"
            dark: root.dark
            Layout.fillWidth: true
            placeholderText: qsTr("Email")
            text: root.viewModel.email
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            focus: root.viewModel.focusedField === SignInViewModel.Email
            onTextEdited: root.viewModel.email = text
            onActiveFocusChanged: if (activeFocus) root.viewModel.focusedField = SignInViewModel.Email
            onAccepted: root.viewModel.submitEmailField()
        }
        SignInTextField {
            id: passwordField
            objectName: "signIn.passwordField"
            dark: root.dark
            Layout.fillWidth: true
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            text: root.viewModel.password
            focus: root.viewModel.focusedField === SignInViewModel.Password
            onTextEdited: root.viewModel.password = text
            onActiveFocusChanged: if (activeFocus) root.viewModel.focusedField = SignInViewModel.Password
            onAccepted: root.viewModel.startPasswordSignIn()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 2
            SignInTextButton {
                objectName: "signIn.sendCodeButton"
                text: qsTr("Send sign-in code")
                textColor: root.primary
                onClicked: root.viewModel.startSendSignInCode()
            }
            Item { Layout.fillWidth: true }
            SignInTextButton {
                objectName: "signIn.submitButton"
                text: qsTr("Sign in")
                textColor: root.primary
                onClicked: root.viewModel.startPasswordSignIn()
            }
        }
    }

    Connections {
        target: root.viewModel
        function onFocusedFieldChanged() {
            if (root.viewModel.focusedField === SignInViewModel.Email)
                emailField.forceActiveFocus()
            else if (root.viewModel.focusedField === SignInViewModel.Password)
                passwordField.forceActiveFocus()
        }
    }
}
