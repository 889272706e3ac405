import QtQuick
import Velto.AIReport
import Velto.Controls

// One figure of the time breakdown: icon, caption and value on the settings card look.
SettingsCardModifier {
    id: root

    required property var card

    objectName: "kpiCard"
    Accessible.role: Accessible.StaticText
    Accessible.name: card.accessibleName

    Column {
        spacing: 10
        Row {
            spacing: 8
            Rectangle {
                width: 24
                height: 24
                radius: Theme.radius
                color: Qt.alpha(Theme.accent, 0.12)
                VeltoPhIcon {
                    anchors.centerIn: parent
                    icon: root.card.icon
                    weight: VeltoIconWeight.Bold
                    size: 11
                    foreground: iconAccent.color
                    AccentTextModifier { id: iconAccent }
                }
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.card.title
                color: Theme.secondary
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
            }
        }
        PlainText {
            objectName: "kpiValue"
            width: root.contentWidth
            text: root.card.value
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 19
            font.pixelSize: Theme.figureSize
            font.weight: Font.Bold
        }
    }
}
