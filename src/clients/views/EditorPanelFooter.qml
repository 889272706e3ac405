import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The editor panel's footer: "Saving…" while a save runs, and the save button (Return).
Rectangle {
    id: root

    required property string saveTitle
    required property bool saveEnabled
    required property bool saving
    signal saveClicked()

    color: Theme.window
    implicitHeight: row.implicitHeight + 28
    Layout.fillWidth: true

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 10

        BusyIndicator {
            objectName: "savingSpinner"
            visible: root.saving
            running: root.saving
            implicitWidth: 16
            implicitHeight: 16
        }
        PlainText {
            visible: root.saving
            text: qsTr("Saving…")
            font.pixelSize: Theme.footnoteSize
            color: Theme.secondary
        }
        Item {
            Layout.fillWidth: true
        }
        AccentReadableProminentButtonStyle {
            objectName: "saveButton"
            text: root.saveTitle
            enabled: root.saveEnabled
            onClicked: root.saveClicked()
        }
    }
}
