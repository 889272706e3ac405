import QtQuick
import QtQuick.Layouts
import Velto.Components

// An icon of the set, tinted with `foreground`, in a square of `size` that layouts neither
// grow nor shrink.
Item {
    id: root

    required property string icon
    required property int weight
    required property real size
    required property color foreground

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Layout.minimumWidth: size
    Layout.preferredWidth: size
    Layout.maximumWidth: size
    Layout.minimumHeight: size
    Layout.preferredHeight: size
    Layout.maximumHeight: size
    clip: true

    Image {
        anchors.fill: parent
        source: IconSources.url(root.icon, root.weight, root.foreground)
        sourceSize: Qt.size(Math.ceil(root.size), Math.ceil(root.size))
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
