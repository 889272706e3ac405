import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components
import Velto.Controls

// One section of the sidebar's list: icon and title, on the accent colour while selected.
AbstractButton {
    id: row

    required property string item
    required property string title
    required property string iconName
    required property int position
    required property bool selected
    required property color accentColor
    required property color onAccentColor
    property bool showsShortcutBadge: false


    objectName: "sectionRow_" + item
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.selected: selected

    contentItem: Item {
        implicitHeight: 28 + 14

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: row.accentColor
            visible: row.selected
        }

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 7
            anchors.bottomMargin: 7
            spacing: 11

            Item {
                Layout.leftMargin: 8
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28

                VeltoPhIcon {
                    anchors.centerIn: parent
                    icon: row.iconName
                    weight: row.selected ? VeltoIconWeight.Duotone : VeltoIconWeight.Regular
                    size: 22
                    foreground: row.selected ? row.onAccentColor : Qt.alpha(row.palette.windowText, 0.62)
                }
            }

            PlainText {
                objectName: "sectionTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: row.selected ? row.onAccentColor : Qt.alpha(row.palette.windowText, 0.88)
            }

            // The shortcut of the row while Ctrl is held.
            Rectangle {
                objectName: "shortcutBadge"
                visible: opacity > 0
                opacity: row.showsShortcutBadge ? 1 : 0
                scale: row.showsShortcutBadge ? 1 : 0.95
                Layout.rightMargin: 8
                implicitWidth: badgeText.implicitWidth + 12
                implicitHeight: badgeText.implicitHeight + 6
                radius: height / 2
                color: row.selected ? Qt.rgba(1, 1, 1, 0.18) : Qt.alpha(row.palette.windowText, 0.06)

                Behavior on opacity { NumberAnimation { duration: 120 } }
                Behavior on scale { NumberAnimation { duration: 120 } }

                PlainText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "Ctrl+" + row.position
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: row.selected ? Qt.alpha(row.onAccentColor, 0.82) : Qt.alpha(row.palette.windowText, 0.62)
                }
            }
        }
    }
}
