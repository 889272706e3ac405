import QtQuick
import QtQuick.Controls
import Velto.Controls

// One section of the sidebar's list: icon and title, on the accent colour while selected.
// Placed by hand rather than by a layout, and the shortcut badge made only while it shows: the
// window draws every item of its rows each frame, shown or not.
AbstractButton {
    id: row

    required property string item
    required property string title
    required property string iconName
    required property int position
    required property bool selected
    required property color accentColor
    required property color textOnAccentColor
    property bool showsShortcutBadge: false
    // A 28-point square with 7 points above and below; less where the column is short.
    property real rowHeight: 28 + 14

    objectName: "sectionRow_" + item
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.NoFocus
    // No hover look: left on, the pointer resting on the window sends each row a hover every frame.
    hoverEnabled: false
    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.selected: selected

    // Keeps the badge while it fades out.
    onShowsShortcutBadgeChanged: if (!showsShortcutBadge) badgeFade.restart()
    Timer {
        id: badgeFade
        interval: 140
    }

    contentItem: Item {
        implicitHeight: row.rowHeight

        Rectangle {
            anchors.fill: parent
            radius: Theme.cardRadius
            color: row.accentColor
            visible: row.selected
        }

        // In the middle of a 28-point square 8 points in.
        VeltoPhIcon {
            x: 8 + (28 - size) / 2
            anchors.verticalCenter: parent.verticalCenter
            icon: row.iconName
            weight: row.selected ? VeltoIconWeight.Duotone : VeltoIconWeight.Regular
            size: 22
            foreground: row.selected ? row.textOnAccentColor : Qt.alpha(row.palette.windowText, 0.62)
        }

        PlainText {
            objectName: "sectionTitle"
            x: 8 + 28 + 11
            width: Math.max(0, parent.width - x
                            - (badge.visible ? 11 + badge.width + 8 : 0))
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            color: row.selected ? row.textOnAccentColor : Qt.alpha(row.palette.windowText, 0.88)
        }

        // The shortcut of the row while Ctrl is held; made when Ctrl goes down, gone once faded.
        Loader {
            id: badge
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            active: row.showsShortcutBadge || badgeFade.running
            visible: item !== null && item.opacity > 0
            sourceComponent: Rectangle {
                objectName: "shortcutBadge"
                // Made hidden and then shown, so it fades in.
                property bool shows: false
                Component.onCompleted: shows = Qt.binding(() => row.showsShortcutBadge)
                visible: opacity > 0
                opacity: shows ? 1 : 0
                scale: shows ? 1 : 0.95
                implicitWidth: badgeText.implicitWidth + 12
                implicitHeight: badgeText.implicitHeight + 6
                radius: height / 2
                color: row.selected ? Qt.alpha(Theme.textOnColour, 0.18) : Qt.alpha(row.palette.windowText, 0.06)

                Behavior on opacity { NumberAnimation { duration: 120 } }
                Behavior on scale { NumberAnimation { duration: 120 } }

                PlainText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "Ctrl+" + row.position
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: row.selected ? Qt.alpha(row.textOnAccentColor, 0.82) : Qt.alpha(row.palette.windowText, 0.62)
                }
            }
        }
    }
}
