import QtQuick
import QtQuick.Layouts

// The settings card: its rows in a column with inner padding, on a rounded background of the
// control background colour with a thin separator-coloured outline.
Rectangle {
    id: card

    default property alias content: column.data
    property real padding: 14
    /// The width its rows are laid out at.
    readonly property real contentWidth: column.width

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding
    radius: Theme.cardRadius
    color: Theme.cardBackground
    border.width: 1
    border.color: Theme.separator

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: card.padding
        spacing: 0
    }
}
