import QtQuick
import Velto.Controls
import Velto.MainWindow

// Our own marks for the integrations: an initial on the service's colour, and for custom
// webhooks the product mark.
Item {
    id: logo

    required property string kind

    readonly property var marks: ({
        "stripe": { letter: "S", color: "#635BFF" },
        "linear": { letter: "L", color: "#5E6AD2" },
        "asana": { letter: "A", color: "#F06A6A" },
        "zapier": { letter: "Z", color: "#FF4F00" }
    })
    readonly property var mark: marks[kind]

    implicitWidth: 28
    implicitHeight: 28

    Rectangle {
        visible: logo.mark !== undefined
        anchors.fill: parent
        radius: 7
        color: logo.mark !== undefined ? logo.mark.color : "transparent"
        PlainText {
            anchors.centerIn: parent
            text: logo.mark !== undefined ? logo.mark.letter : ""
            color: "white"
            font.pixelSize: Theme.titleSize
            font.weight: Font.Bold
        }
    }
    ProductMark {
        visible: logo.mark === undefined
        anchors.fill: parent
        color: "#2B2B2B"
    }
}
