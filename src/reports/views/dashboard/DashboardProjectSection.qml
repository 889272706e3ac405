import QtQuick
import QtQuick.Layouts
import Velto.Charts
import Velto.Controls
import Velto.Reports.Dashboard

// "This Week by Project": a horizontal bar per project, most hours first, labelled client — project
// and annotated with its hours; "No data to display" without any.
ColumnLayout {
    id: section

    required property PersonalDashboardModel model

    objectName: "projectSection"
    spacing: 8

    SettingsSectionHeader {
        title: qsTr("This Week by Project")
    }

    SettingsCardModifier {
        objectName: "projectCard"

        PlainText {
            objectName: "projectEmptyText"
            visible: section.model.projectRows.length === 0
            Layout.fillWidth: true
            Layout.minimumHeight: 80
            text: qsTr("No data to display")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }

        HorizontalBarChart {
            objectName: "projectChart"
            visible: section.model.projectRows.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: section.model.projectChartHeight
            rows: section.model.projectRows
            marks: section.model.projectMarks
            colorOf: function (hex) { return HexColor.fromHex(hex) }
        }
    }
}
