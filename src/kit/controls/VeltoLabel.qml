import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// A title beside an icon of the set. `color` colours the title only: the icon is always drawn
// in the palette's primary text colour. `display` chooses icon and title, icon only or title only.
// An item rather than a control: a control takes the style's palette, an item the window's,
// which follows the appearance.
RowLayout {
    id: root

    required property string title
    required property string icon
    required property int weight
    required property real size
    property color color: palette.windowText
    property font font: Qt.application.font
    property int display: AbstractButton.TextBesideIcon

    spacing: 6

    VeltoPhIcon {
        objectName: "labelIcon"
        visible: root.display !== AbstractButton.TextOnly
        icon: root.icon
        weight: root.weight
        size: root.size
        foreground: root.palette.windowText
        Layout.alignment: Qt.AlignVCenter
    }

    PlainText {
        objectName: "labelTitle"
        visible: root.display !== AbstractButton.IconOnly
        text: root.title
        textFormat: Text.PlainText
        color: root.color
        font: root.font
        Layout.alignment: Qt.AlignVCenter
    }
}
