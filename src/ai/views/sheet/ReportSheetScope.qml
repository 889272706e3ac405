import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.ReportSheet

// The "Client / Project" section: the two scope menus side by side and "Clear Filter" while
// either is chosen.
ColumnLayout {
    id: root

    required property ReportGenerationSheetModel model

    spacing: 8

    ReportSheetSectionTitle { text: "Client / Project" }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ReportSheetScopeMenu {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            caption: "Client"
            icon: "buildings"
            label: root.model.clientMenuLabel
            allTitle: "All Clients"
            rows: root.model.clients
            onChosen: id => root.model.chooseClient(id)
        }
        ReportSheetScopeMenu {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            caption: "Project"
            icon: "folder"
            label: root.model.projectMenuLabel
            allTitle: "All Projects"
            rows: root.model.projects
            showsColor: true
            onChosen: id => root.model.chooseProject(id)
        }
    }
    ReportSheetPressable {
        id: clear
        objectName: "clearFilterButton"
        visible: root.model.hasScope
        text: "Clear Filter"
        help: "Clear Filter"
        ringRadius: Theme.smallRadius
        implicitWidth: clearLabel.implicitWidth
        implicitHeight: clearLabel.implicitHeight
        onClicked: root.model.clearScope()
        contentItem: PlainText {
            id: clearLabel
            text: clear.text
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }
}
