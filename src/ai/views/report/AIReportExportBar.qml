import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReport
import Velto.Controls

// "Export report": save as PDF or Markdown, copy the text, print. The save buttons share the
// width the others leave; both wait while a save panel is open.
Rectangle {
    id: root

    required property AIReportContentModel model
    signal saveRequested(int format)
    signal printRequested()

    objectName: "exportBar"
    implicitHeight: column.implicitHeight + 24
    color: Theme.window

    Rectangle {
        // A soft shadow cast up onto the report.
        anchors.bottom: parent.top
        width: parent.width
        height: 6
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.alpha(Theme.shadow, 0.08) }
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 10

        PlainText {
            text: "Export report"
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
        }
        // One row while the save buttons keep their whole labels beside Copy and Print; else the
        // save buttons have a row of their own, one under the other where even two do not fit.
        GridLayout {
            id: buttons
            readonly property real saveWidth: 2 * Math.max(savePdf.implicitWidth, saveMarkdown.implicitWidth) + columnSpacing
            readonly property bool fits: width >= saveWidth + others.implicitWidth + columnSpacing
            Layout.fillWidth: true
            columns: fits ? 2 : 1
            columnSpacing: 12
            rowSpacing: 8

            GridLayout {
                Layout.fillWidth: true
                columns: buttons.width >= buttons.saveWidth ? 2 : 1
                columnSpacing: 12
                rowSpacing: 8

                Button {
                    id: savePdf
                    objectName: "savePdfButton"
                    Layout.fillWidth: true
                    // The two save buttons share the room equally, whatever their texts.
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: 32
                    enabled: !root.model.isExporting
                    highlighted: true
                    text: "Save as PDF"
                    iconName: "file-arrow-down"
                    iconWeight: VeltoIconWeight.Fill
                    Accessible.name: "Save report as PDF"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Save this report as a PDF file"
                    onClicked: root.saveRequested(AIReportContentModel.Pdf)
                    Keys.onReturnPressed: clicked()
                }
                Button {
                    id: saveMarkdown
                    objectName: "saveMarkdownButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: 32
                    enabled: !root.model.isExporting
                    highlighted: true
                    text: "Save as Markdown"
                    iconName: "file-arrow-down"
                    Accessible.name: "Save report as Markdown"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Save this report as a Markdown file"
                    onClicked: root.saveRequested(AIReportContentModel.Markdown)
                    Keys.onReturnPressed: clicked()
                }
            }
            RowLayout {
                id: others
                spacing: 12
                Rectangle {
                    visible: buttons.fits
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 28
                    color: Theme.separator
                }
                Button {
                    id: copyButton
                    objectName: "copyButton"
                    Layout.preferredHeight: 32
                    text: root.model.showCopied ? "Copied" : "Copy"
                    iconName: root.model.showCopied ? "check" : "copy"
                    Accessible.name: root.model.showCopied ? "Content copied to clipboard" : "Copy report content"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Copy report text to the clipboard"
                    onClicked: root.model.copy()
                    Keys.onReturnPressed: clicked()
                }
                Button {
                    id: printButton
                    objectName: "printButton"
                    Layout.preferredHeight: 32
                    text: "Print"
                    iconName: "printer"
                    Accessible.name: "Print report"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Print this report"
                    onClicked: root.printRequested()
                    Keys.onReturnPressed: clicked()
                }
            }
        }
    }
}
