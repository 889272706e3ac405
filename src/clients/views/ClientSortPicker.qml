import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// "A–Z" | "Recent": a small segmented control over the stored sort mode.
Rectangle {
    id: picker

    required property var modes
    required property string current
    signal picked(string raw)

    objectName: "sortPicker"
    implicitWidth: 118
    implicitHeight: 22
    radius: Theme.radius
    color: Theme.softFill
    border.width: 1
    border.color: Theme.border

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: qsTr("Sort clients")

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: picker.modes
            delegate: AbstractButton {
                id: segment
                required property var modelData
                readonly property bool chosen: picker.current === modelData.raw
                objectName: "sortSegment_" + modelData.raw
                Layout.fillWidth: true
                Layout.fillHeight: true
                activeFocusOnTab: true
                Accessible.name: modelData.label
                onClicked: picker.picked(modelData.raw)
                contentItem: PlainText {
                    text: segment.modelData.label
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.captionSize
                    font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                    color: segment.chosen ? Theme.primary : Theme.secondary
                }
                background: Rectangle {
                    radius: Theme.smallRadius
                    color: segment.chosen ? Theme.cardBackground : "transparent"
                    border.width: segment.chosen ? 1 : 0
                    border.color: Theme.border
                    FocusRing {
                        visible: segment.visualFocus
                        controlRadius: Theme.smallRadius
                    }
                }
            }
        }
    }
}
