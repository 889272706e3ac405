import QtQuick
import QtQuick.Controls
import Velto.AIReports
import Velto.Controls

// One report's actions: view, share, export, copy, print, regenerate and delete.
Menu {
    id: menu

    required property AIReportsScreenModel screen
    required property int row

    objectName: "rowMenu"

    component TipItem: MenuItem {
        property string tip
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 600
        ToolTip.text: tip
    }

    TipItem {
        objectName: "viewItem"
        text: "View"
        tip: "View the full report content"
        Accessible.name: "View report"
        onTriggered: menu.screen.viewRow(menu.row)
    }
    TipItem {
        objectName: "shareItem"
        text: "Share\u2026"
        tip: "Share a link to this report"
        Accessible.name: "Share report"
        onTriggered: menu.screen.shareRow(menu.row)
    }
    MenuSeparator {}
    TipItem {
        objectName: "exportPdfItem"
        text: "Export as PDF\u2026"
        tip: "Export report as PDF file"
        Accessible.name: "Export as PDF"
        onTriggered: menu.screen.exportRow(menu.row, AIReportsScreenModel.Pdf)
    }
    TipItem {
        objectName: "exportMarkdownItem"
        text: "Export as Markdown\u2026"
        tip: "Export report as Markdown file"
        Accessible.name: "Export as Markdown"
        onTriggered: menu.screen.exportRow(menu.row, AIReportsScreenModel.Markdown)
    }
    TipItem {
        objectName: "copyItem"
        text: "Copy Content"
        tip: "Copy report content to clipboard"
        Accessible.name: "Copy report content"
        onTriggered: menu.screen.copyRow(menu.row)
    }
    MenuSeparator {}
    TipItem {
        objectName: "printItem"
        text: "Print\u2026"
        tip: "Print this report"
        Accessible.name: "Print report"
        onTriggered: menu.screen.printRow(menu.row)
    }
    MenuSeparator {}
    TipItem {
        objectName: "regenerateItem"
        text: "Regenerate"
        tip: "Generate a new report for the same date range"
        Accessible.name: "Regenerate this report"
        onTriggered: menu.screen.openGenerationSheet()
    }
    MenuSeparator {}
    TipItem {
        objectName: "deleteItem"
        text: "Delete"
        destructive: true
        tip: "Permanently delete this report"
        Accessible.name: "Delete report"
        onTriggered: menu.screen.requestDelete(menu.row)
    }
}
