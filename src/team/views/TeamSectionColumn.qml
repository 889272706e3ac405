import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// "Organization" over the three sections; the chosen one on a soft accent fill.
ColumnLayout {
    id: column

    required property var sections
    required property string selected
    signal sectionRequested(string key)

    spacing: 6

    PlainText {
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 4
        text: "ORGANIZATION"
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
    }
    Repeater {
        model: column.sections
        delegate: AbstractButton {
            id: sectionButton
            required property var modelData
            objectName: "section-" + modelData.key
            Layout.fillWidth: true
            implicitHeight: 32
            activeFocusOnTab: true
            Accessible.name: modelData.title
            onClicked: column.sectionRequested(modelData.key)
            background: Rectangle {
                radius: Theme.rowRadius
                color: column.selected === sectionButton.modelData.key ? Qt.alpha(Theme.accent, 0.12)
                                                                       : (sectionButton.hovered ? Theme.softFill : "transparent")
                border.width: sectionButton.visualFocus ? 2 : 0
                border.color: Theme.focusRing
            }
            contentItem: RowLayout {
                spacing: 8
                Item {
                    Layout.leftMargin: 8
                    implicitWidth: 18
                    implicitHeight: 18
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        icon: sectionButton.modelData.icon
                        weight: VeltoIconWeight.Regular
                        size: 13
                        foreground: Theme.primary
                    }
                }
                PlainText {
                    Layout.fillWidth: true
                    Layout.rightMargin: 8
                    text: sectionButton.modelData.title
                    elide: Text.ElideRight
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                }
            }
        }
    }
    Item { Layout.fillHeight: true }
}
