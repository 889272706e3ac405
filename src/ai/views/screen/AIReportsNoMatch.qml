import QtQuick
import QtQuick.Controls
import Velto.AIReports
import Velto.Controls

// Reports are stored but the search and filters leave none (or none is in this workspace).
Item {
    id: root

    required property AIReportsScreenModel model

    objectName: "noMatch"

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: "No results. No reports match your search criteria."

        VeltoPhIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "magnifying-glass"
            weight: VeltoIconWeight.Regular
            size: 32
            foreground: Theme.tertiary
        }
        PlainText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No reports match your search"
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
        PlainText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Try adjusting your search or filters."
            color: Theme.tertiary
            font.pixelSize: Theme.captionSize
        }
        Button {
            objectName: "clearFiltersButton"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: "Clear filters"
            font.pixelSize: Theme.calloutSize
            Accessible.name: "Clear search filters"
            onClicked: root.model.clearSearchFilters()
            Keys.onReturnPressed: clicked()
        }
    }
}
