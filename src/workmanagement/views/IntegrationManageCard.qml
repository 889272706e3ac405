import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A card of the manage sheet: its content on the window's card colour, padded 14.
Rectangle {
    id: card

    default property alias content: column.data

    implicitHeight: column.implicitHeight + 28
    radius: Theme.cardRadius
    color: Theme.cardBackground

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12
    }
}
