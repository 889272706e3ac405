import QtQuick
import QtQuick.Layouts
import Velto.Controls

// An icon of the set, tinted with `foreground`, in a square of `size` that layouts neither
// grow nor shrink. One item: the picture fits the square, so nothing needs clipping, and its
// implicit size is the square the icon provider draws.
Image {
    id: root

    required property string icon
    required property int weight
    required property real size
    required property color foreground

    width: size
    height: size
    Layout.minimumWidth: size
    Layout.preferredWidth: size
    Layout.maximumWidth: size
    Layout.minimumHeight: size
    Layout.preferredHeight: size
    Layout.maximumHeight: size

    source: IconSources.url(icon, weight, foreground)
    sourceSize: Qt.size(Math.ceil(size), Math.ceil(size))
    fillMode: Image.PreserveAspectFit
    smooth: true
}
