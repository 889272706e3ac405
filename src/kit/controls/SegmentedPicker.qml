import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row of segments, one chosen: `model` holds the segment texts, `currentIndex` the chosen one.
// A click or the arrow keys choose a segment and emit activated(index); the owner stores the choice.
FocusScope {
    id: picker

    property var model: []
    property int currentIndex: -1

    signal activated(int index)

    // Every segment as wide as the widest label needs, so the segments share the row evenly.
    readonly property real segmentWidth: Math.ceil(Math.max(0, ...Array.from(picker.model, text => metrics.advanceWidth(text)))) + 24

    implicitWidth: picker.model.length * (segmentWidth + row.spacing) - row.spacing + 4
    implicitHeight: Theme.controlHeight
    activeFocusOnTab: true

    function choose(index) {
        if (index < 0 || index >= picker.model.length)
            return;
        picker.activated(index);
    }

    FontMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: Theme.calloutSize
        font.weight: Font.DemiBold
    }

    Keys.onLeftPressed: choose(currentIndex - 1)
    Keys.onRightPressed: choose(currentIndex + 1)

    Rectangle {
        anchors.fill: parent
        radius: Theme.rowRadius
        color: Theme.softFill
        border.width: picker.activeFocus ? 2 : 1
        border.color: picker.activeFocus ? Theme.focusRing : Theme.border
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: picker.model

            delegate: AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: index === picker.currentIndex

                objectName: "segment" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: picker.segmentWidth
                focusPolicy: Qt.NoFocus
                text: modelData
                Accessible.name: modelData
                onClicked: picker.choose(index)

                background: Rectangle {
                    radius: Theme.radius
                    color: segment.chosen ? Theme.raisedFill : "transparent"
                    border.width: segment.chosen ? 1 : 0
                    border.color: Theme.border
                }
                contentItem: Text {
                    id: label
                    text: segment.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.primary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.calloutSize
                    font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                }
            }
        }
    }
}
