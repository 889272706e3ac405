import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A hairline between the panel's header, form and footer.
Rectangle {
    implicitHeight: 1
    color: Qt.alpha(Theme.primary, 0.12)
    Layout.fillWidth: true
}
