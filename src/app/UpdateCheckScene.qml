import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.App

// The answer to "Check for Updates…".
Window {
    id: window

    required property VeltoApp app
    required property UpdaterService updater

    objectName: "updates"
    title: qsTr("Software Update")
    width: 420
    height: content.implicitHeight
    color: palette.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: window.close()
    }

    Pane {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        padding: 20

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 16

            Label {
                objectName: "updateMessage"
                Layout.fillWidth: true
                text: window.updater.message
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight

                Button {
                    visible: window.updater.state === UpdaterService.UpdateAvailable
                    text: qsTr("Open Release Page")
                    onClicked: window.updater.openReleasePage()
                }
                Button {
                    text: qsTr("OK")
                    highlighted: true
                    onClicked: window.close()
                }
            }
        }
    }
}
