import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// The backend did not answer the last check, or the program found it out of reach; Retry asks again.
Rectangle {
    id: root

    required property AIReportsScreenModel model

    objectName: "offlineBanner"
    implicitHeight: row.implicitHeight + 12
    color: Qt.alpha(Theme.window, 0.9)

    RowLayout {
        id: row
        x: 12
        y: 6
        width: parent.width - 24
        spacing: 8
        VeltoPhIcon {
            icon: "wifi-slash"
            weight: VeltoIconWeight.Regular
            size: 12
            foreground: Theme.secondary
        }
        PlainText {
            Layout.fillWidth: true
            text: root.model.offlineText
            color: Theme.secondary
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
        }
        NeutralBorderedButtonStyle {
            objectName: "retryButton"
            text: "Retry"
            font.pixelSize: Theme.captionSize
            topPadding: 2
            bottomPadding: 2
            Accessible.name: "Retry connection"
            onClicked: root.model.checkConnectivity()
            Keys.onReturnPressed: clicked()
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.alpha(Theme.orange, 0.3)
    }
}
