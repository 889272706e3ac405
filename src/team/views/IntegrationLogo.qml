import QtQuick
import Velto.Controls

// Our own marks for the integrations: an initial on the service's colour, and for custom
// webhooks the product mark.
Item {
    id: logo

    required property string kind

    readonly property var marks: ({
        "stripe": { letter: "S", color: Theme.stripeBrand },
        "linear": { letter: "L", color: Theme.linearBrand },
        "asana": { letter: "A", color: Theme.asanaBrand },
        "zapier": { letter: "Z", color: Theme.zapierBrand }
    })
    readonly property var mark: marks[kind]

    implicitWidth: 28
    implicitHeight: 28

    Rectangle {
        visible: logo.mark !== undefined
        anchors.fill: parent
        radius: Theme.rowRadius
        color: logo.mark !== undefined ? logo.mark.color : "transparent"
        PlainText {
            anchors.centerIn: parent
            text: logo.mark !== undefined ? logo.mark.letter : ""
            color: Theme.textOnColour
            font.pixelSize: Theme.titleSize
            font.weight: Font.Bold
        }
    }
    ProductMark {
        visible: logo.mark === undefined
        anchors.fill: parent
        color: Theme.markInk
    }
}
