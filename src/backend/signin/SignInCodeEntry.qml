import QtQuick
import Velto.SignIn
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The code phase: envelope, title, where the code went, the code field, and the buttons.
ColumnLayout {
    id: root

    required property SignInViewModel viewModel
    property bool dark: false
    readonly property color primary: Theme.primary
    readonly property color secondary: Qt.alpha(primary, dark ? 0.55 : 0.5)

    spacing: 16

    VeltoPhIcon {
        icon: "envelope-simple"
        weight: VeltoIconWeight.Fill
        size: 40
        foreground: root.primary
        Layout.alignment: Qt.AlignHCenter
    }
    PlainText {
        text: qsTr("Check your email")
        color: root.primary
        font.pixelSize: Theme.title1Size
        font.weight: Font.DemiBold
        Layout.alignment: Qt.AlignHCenter
    }
    PlainText {
        objectName: "codeSentMessage"
        text: root.viewModel.codeSentMessage
        textFormat: Text.PlainText
        color: root.secondary
        font.pixelSize: Theme.bodySize
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    SignInTextField {
        id: codeField
        objectName: "signIn.magicCodeField"
        dark: root.dark
        Layout.fillWidth: true
        placeholderText: qsTr("One-time code")
        // The code stands in the middle; while the field is empty its caret waits at the start of
        // the centred prompt, as a left-aligned field's does, not through its middle.
        readonly property bool empty: length === 0 && preeditText.length === 0
        horizontalAlignment: empty ? TextInput.AlignLeft : TextInput.AlignHCenter
        leftPadding: empty ? Math.max(14, Math.floor((width - promptMetrics.advanceWidth) / 2)) : 14
        font.pixelSize: Theme.title3Size
        font.weight: Font.DemiBold
        font.family: "monospace"
        text: root.viewModel.magicCode
        focus: root.viewModel.focusedField === SignInViewModel.MagicCode
        onTextEdited: root.viewModel.magicCode = text
        onActiveFocusChanged: if (activeFocus) root.viewModel.focusedField = SignInViewModel.MagicCode
        onAccepted: root.viewModel.startVerifySignInCode()
        Component.onCompleted: if (focus) forceActiveFocus()
    }
    TextMetrics {
        id: promptMetrics
        font: codeField.font
        text: codeField.placeholderText
    }
    Connections {
        target: root.viewModel
        function onFocusedFieldChanged() {
            if (root.viewModel.focusedField === SignInViewModel.MagicCode)
                codeField.forceActiveFocus()
        }
    }
    RowLayout {
        objectName: "codeButtonRow"
        Layout.fillWidth: true
        SignInTextButton {
            text: qsTr("Try another email")
            textColor: root.primary
            fontSize: Theme.bodySize
            onClicked: root.viewModel.returnToEmailEntry()
        }
        Item { Layout.fillWidth: true }
        SignInTextButton {
            objectName: "signIn.verifyCodeButton"
            text: qsTr("Verify code")
            textColor: root.primary
            fontSize: Theme.bodySize
            enabled: root.viewModel.canVerifyCode
            onClicked: root.viewModel.startVerifySignInCode()
        }
    }
}
