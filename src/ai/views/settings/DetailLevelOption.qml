import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velto.Controls

// One choice of the detail level: a round mark, the name and its second line.
T.RadioButton {
    id: option

    required property string title
    required property string caption

    Layout.fillWidth: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 2
    leftPadding: 26
    hoverEnabled: true
    Accessible.name: option.title
    Accessible.description: option.caption

    indicator: Rectangle {
        x: 2
        y: option.topPadding + 1
        width: 16
        height: 16
        radius: Theme.rowRadius
        color: option.checked ? Theme.accent : Theme.controlBackground
        border.width: option.checked ? 0 : 1
        border.color: option.visualFocus ? Theme.accent : Theme.border
        Rectangle {
            anchors.centerIn: parent
            visible: option.checked
            width: 6
            height: 6
            radius: width / 2
            color: Theme.textOnAccent
        }
        FocusRing { visible: option.visualFocus }
    }

    contentItem: ColumnLayout {
        spacing: 2
        PlainText {
            Layout.fillWidth: true
            text: option.title
        }
        PlainText {
            Layout.fillWidth: true
            text: option.caption
            elide: Text.ElideRight
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }
}
