import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.ReportSheet

// The report generation sheet, 480 wide: the title with Cancel, the sections (report type, date
// range, client and project, layout, options) and the notices in a scrolling column, and the
// footer with the entry count or the progress and Generate. Escape cancels.
FocusScope {
    id: root

    required property ReportGenerationSheetModel model
    property real maximumBodyHeight: 600

    objectName: "reportGenerationSheet"
    width: 480
    implicitWidth: 480
    // The header's and the footer's margins (16 + 16, 12 + 12) lie outside their implicit heights.
    implicitHeight: header.implicitHeight + 32 + Math.min(sections.implicitHeight + 40, maximumBodyHeight)
                    + footer.implicitHeight + 24 + 2
    height: implicitHeight
    focus: true
    Keys.onEscapePressed: root.model.cancel()

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: header
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            ColumnLayout {
                spacing: 4
                PlainText {
                    objectName: "sheetTitle"
                    text: "Generate Report"
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                }
                PlainText {
                    text: "Analyze your time entries with AI"
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                flat: true
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: root.model.cancel()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        Flickable {
            id: scroller
            objectName: "sheetScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            ColumnLayout {
                id: sections
                x: 20
                y: 20
                width: scroller.width - 40
                spacing: 20

                ReportSheetTypeAndDates { model: root.model; Layout.fillWidth: true }
                ReportSheetScope { model: root.model; Layout.fillWidth: true }
                ReportSheetLayoutOptions { model: root.model; Layout.fillWidth: true }

                ReportSheetNotice {
                    objectName: "validationRow"
                    visible: root.model.validationError.length > 0
                    title: root.model.validationError
                }
                ReportSheetNotice {
                    objectName: "rateLimitNotice"
                    visible: root.model.rateLimited
                    icon: "hourglass"
                    iconWeight: VeltoIconWeight.Regular
                    title: "Rate Limit Active"
                    titleBold: true
                    spacing: 2
                    detail: root.model.rateLimitWaitText
                    footnote: root.model.rateLimitQuotaText
                }
                ReportSheetNotice {
                    objectName: "errorNotice"
                    visible: root.model.errorText.length > 0
                    title: root.model.errorText
                    detail: root.model.errorIsTemporary
                            ? "This is a temporary issue. Automatic retry is available." : ""
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        RowLayout {
            id: footer
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            RowLayout {
                objectName: "progressRow"
                visible: root.model.generating
                spacing: 8
                Spinner { size: 12 }
                PlainText {
                    text: root.model.progressText
                    color: Theme.secondary
                    font.pixelSize: Theme.calloutSize
                }
            }
            PlainText {
                objectName: "entryCount"
                visible: !root.model.generating && root.model.entryCountText.length > 0
                text: root.model.entryCountText
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
            Item { Layout.fillWidth: true }
            Button {
                id: generateButton
                objectName: "generateButton"
                text: root.model.generating ? "Generating…" : "Generate Report"
                highlighted: true
                enabled: root.model.canGenerate
                font.pixelSize: Theme.calloutSize
                leftPadding: root.model.generating ? 30 : 12
                Keys.onReturnPressed: if (enabled) clicked()
                Keys.onEnterPressed: if (enabled) clicked()
                onClicked: root.model.generate()
                Spinner {
                    visible: root.model.generating
                    size: 12
                    color: Theme.textOnAccent
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
