import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Reports.Dashboard

// The personal dashboard: the signed-in user's own time. With the headline presentation, three
// rows of totals against the same stretch before; otherwise this week by category and by project.
ColumnLayout {
    id: root

    required property PersonalDashboardModel model

    objectName: "personalDashboardView"
    spacing: 0

    // Worked out after the first frame, with the rest of the screen.
    AfterFirstFrame {
        visible: false
        onDrawn: root.model.shown()
    }

    Repeater {
        model: root.model.showsHeadlines ? root.model.headlineRows : []
        delegate: DashboardHeadlineRow {
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        visible: !root.model.showsHeadlines
        Layout.fillWidth: true
        spacing: 20

        DashboardCategorySection {
            Layout.fillWidth: true
            model: root.model
        }
        DashboardProjectSection {
            Layout.fillWidth: true
            model: root.model
        }
    }
}
