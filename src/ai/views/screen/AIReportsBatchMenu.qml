import QtQuick
import QtQuick.Controls
import Velto.AIReports
import Velto.Controls

// The actions on the picked reports.
Menu {
    id: menu

    required property AIReportsScreenModel model

    objectName: "batchMenu"

    MenuItem {
        objectName: "exportSelectedPdf"
        text: "Export Selected as PDF"
        Accessible.name: "Export selected reports as PDF"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Export all selected reports as PDF files"
        onTriggered: menu.model.exportSelectedReports(AIReportsScreenModel.Pdf)
    }
    MenuItem {
        objectName: "exportSelectedMarkdown"
        text: "Export Selected as Markdown"
        Accessible.name: "Export selected reports as Markdown"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Export all selected reports as Markdown files"
        onTriggered: menu.model.exportSelectedReports(AIReportsScreenModel.Markdown)
    }
    MenuSeparator {}
    MenuItem {
        objectName: "deleteSelected"
        text: "Delete Selected"
        destructive: true
        Accessible.name: "Delete selected reports"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Delete all selected reports"
        onTriggered: menu.model.confirmBatchDelete()
    }
}
