import QtQuick
import Velto.SignIn
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The sign-in card, centred on the animated background: logo, greeting, then the form or the
// code entry, the configuration warning and the message line. While a flow runs an overlay
// covers the card.
Item {
    id: root

    required property SignInViewModel viewModel
    property bool dark: Theme.dark
    property bool liveTicksEnabled: true

    readonly property color primary: Theme.primary
    readonly property color secondary: Qt.alpha(primary, dark ? 0.55 : 0.5)

    implicitWidth: card.width + 48
    implicitHeight: card.height + 48

    LoginBeamsBackground {
        anchors.fill: parent
        dark: root.dark
        liveTicksEnabled: root.liveTicksEnabled
    }

    SoftShadow {
        anchors.fill: card
        anchors.margins: -margin
        color: Qt.alpha(Theme.shadow, root.dark ? 0.5 : 0.22)
        cornerRadius: Theme.windowRadius
        blur: 30
        offsetY: 14
    }

    Item {
        id: card
        objectName: "signInCard"
        anchors.centerIn: parent
        width: 352
        height: content.implicitHeight + 56
        clip: true

        Behavior on height {
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }

        // Translucent in place of the platform material: the beams show through, softened.
        Rectangle {
            anchors.fill: parent
            radius: Theme.windowRadius
            color: Theme.material
        }
        Rectangle {
            objectName: "cardBorder"
            anchors.fill: parent
            radius: Theme.windowRadius
            color: "transparent"
            border.width: 1
            border.color: Qt.alpha(root.primary, root.dark ? 0.14 : 0.08)
        }

        ColumnLayout {
            id: content
            objectName: "cardContent"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 28
            spacing: 0

            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 18
                implicitWidth: 64
                implicitHeight: 64
                SoftShadow {
                    anchors.fill: parent
                    anchors.margins: -margin
                    color: Qt.alpha(Theme.shadow, 0.18)
                    cornerRadius: Theme.largeRadius
                    blur: 10
                    offsetY: 4
                }
                Image {
                    anchors.fill: parent
                    source: Qt.resolvedUrl("images/VeltoLogo.svg")
                    sourceSize: Qt.size(128, 128)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }
            PlainText {
                objectName: "signInGreeting"
                text: root.viewModel.greeting
                color: root.primary
                font.pixelSize: Theme.displaySize
                font.weight: Font.DemiBold
                Layout.alignment: Qt.AlignHCenter
            }
            PlainText {
                text: qsTr("Sign in to access your workspace")
                color: root.secondary
                font.pixelSize: Theme.bodySize
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                Layout.bottomMargin: 24
            }

            SignInFormSections {
                objectName: "formSections"
                visible: !root.viewModel.showLinkSent
                viewModel: root.viewModel
                dark: root.dark
                Layout.fillWidth: true
            }
            Loader {
                objectName: "codeEntryLoader"
                active: root.viewModel.showLinkSent
                visible: active
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 24
                sourceComponent: SignInCodeEntry {
                    objectName: "codeEntry"
                    viewModel: root.viewModel
                    dark: root.dark
                }
            }

            Label {
                objectName: "configurationWarning"
                visible: root.viewModel.configurationWarning.length > 0
                text: root.viewModel.configurationWarning
                textFormat: Text.PlainText
                color: Theme.orange
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                padding: 10
                Layout.fillWidth: true
                Layout.topMargin: 14
                background: Rectangle {
                    radius: Theme.rowRadius
                    color: Qt.alpha(Theme.orange, 0.12)
                }
            }
            PlainText {
                objectName: "messageLine"
                visible: root.viewModel.hasErrorMessage
                text: root.viewModel.errorMessage
                textFormat: Text.PlainText
                color: Theme.red
                font.pixelSize: Theme.calloutSize
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.topMargin: 14
            }
        }

        Rectangle {
            objectName: "loadingOverlay"
            anchors.fill: parent
            visible: root.viewModel.isLoading
            radius: Theme.windowRadius
            color: Qt.alpha(Theme.shadow, 0.25)
            // Covers the card so nothing under it takes a click; it disables nothing.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                hoverEnabled: true
            }
            BusyIndicator {
                id: busy
                anchors.centerIn: parent
                running: parent.visible
                scale: 1.1
            }
            // The browser may have been closed without signing in: the person can stop waiting.
            SignInTextButton {
                objectName: "signIn.cancelBrowserButton"
                visible: root.viewModel.isWaitingForBrowser
                anchors.top: busy.bottom
                anchors.topMargin: 16
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Cancel")
                textColor: Theme.textOnColour
                fontSize: Theme.bodySize
                onClicked: root.viewModel.cancelBrowserSignIn()
            }
        }
    }
}
