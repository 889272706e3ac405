import QtQuick
import Velto.Controls

// Fades the far end of `target` (a scrolling list) into `color`, the surface behind it: the
// last 4.5 % of its height (vertical) or 3.5 % of its width (horizontal). Painted over the list
// rather than as a mask, because the software renderer draws no shader masks; the top and
// leading edges are never faded.
Item {
    id: root

    enum Axis { Vertical, Horizontal }

    required property Item target
    property int axis: ScrollFadeModifier.Vertical
    // Kept for callers; the fade follows the target's size.
    property real length: 24
    property color color: AppColorScheme.window

    readonly property real fadeExtent: axis === ScrollFadeModifier.Vertical
        ? target.height * 0.045 : target.width * 0.035

    // A child of the target itself, so it neither scrolls with a list's content nor joins a layout.
    parent: target
    x: axis === ScrollFadeModifier.Vertical ? 0 : target.width - fadeExtent
    y: axis === ScrollFadeModifier.Vertical ? target.height - fadeExtent : 0
    z: 1000
    width: axis === ScrollFadeModifier.Vertical ? target.width : fadeExtent
    height: axis === ScrollFadeModifier.Vertical ? fadeExtent : target.height

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: root.axis === ScrollFadeModifier.Vertical ? Gradient.Vertical : Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0) }
            GradientStop { position: 1; color: root.color }
        }
    }
}
