import QtQuick
import Velto.SignIn
import Velto.Controls

// A notice about the session, said once over whatever the window shows after the sign-in,
// until the person dismisses it.
Rectangle {
    id: root

    required property SignInViewModel viewModel
    property bool dark: false

    objectName: "sessionNotice"
    visible: viewModel.sessionNotice.length > 0
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 12
    height: noticeText.implicitHeight + 20
    radius: Theme.rowRadius
    color: Qt.alpha(Theme.orange, dark ? 0.28 : 0.16)

    PlainText {
        id: noticeText
        anchors.left: parent.left
        anchors.right: closeNotice.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        text: root.viewModel.sessionNotice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.primary
        font.pixelSize: Theme.calloutSize
    }
    SignInTextButton {
        id: closeNotice
        objectName: "sessionNotice.dismiss"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("OK")
        textColor: Theme.primary
        onClicked: root.viewModel.dismissSessionNotice()
    }
}
