import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.App
import Velto.Controls

// The answer to "Check for Updates…": a dialog window (no minimise or maximise) with the
// message and, when a newer version is announced, the way to its release page.
Window {
    id: window

    required property VeltoApp app
    required property UpdaterService updater

    objectName: "updates"
    title: qsTr("Software Update")
    flags: Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    width: 420
    height: content.implicitHeight
    minimumWidth: 420
    maximumWidth: 420
    minimumHeight: content.implicitHeight
    maximumHeight: content.implicitHeight
    color: Theme.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: window.close()
    }

    ColumnLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 16

        PlainText {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: qsTr("Software Update")
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        PlainText {
            objectName: "updateMessage"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: window.updater.message
            wrapMode: Text.WordWrap
            color: Theme.secondary
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            Button {
                visible: window.updater.state === UpdaterService.UpdateAvailable
                text: qsTr("Open Release Page")
                onClicked: window.updater.openReleasePage()
            }
            Button {
                objectName: "okButton"
                text: qsTr("OK")
                highlighted: true
                onClicked: window.close()
            }
        }
    }
}
