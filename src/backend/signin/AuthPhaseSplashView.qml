import QtQuick
import Velto.Controls
import Velto.SignIn
import QtQuick.Controls

// The logo on the animated background while the program gets ready; the logo stays at the
// centre whether or not the spinner shows.
Item {
    id: root

    property bool showsSpinner: true
    property bool dark: Theme.dark
    property bool liveTicksEnabled: true

    LoginBeamsBackground {
        anchors.fill: parent
        dark: root.dark
        liveTicksEnabled: root.liveTicksEnabled
    }

    Item {
        id: logo
        objectName: "splashLogo"
        anchors.centerIn: parent
        width: 72
        height: 72
        SoftShadow {
            anchors.fill: parent
            anchors.margins: -margin
            color: Qt.alpha(Theme.shadow, 0.2)
            cornerRadius: Theme.largeRadius
            blur: 12
            offsetY: 5
        }
        Image {
            anchors.fill: parent
            source: Qt.resolvedUrl("images/VeltoLogo.svg")
            sourceSize: Qt.size(144, 144)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }

    BusyIndicator {
        objectName: "splashSpinner"
        visible: root.showsSpinner
        running: visible
        width: 24
        height: 24
        anchors.top: logo.bottom
        anchors.topMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
