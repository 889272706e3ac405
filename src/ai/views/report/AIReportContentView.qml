import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto.AIReport
import Velto.Controls

// One generated report: the metadata header, the report in a scroll area with its "On this
// page" index beside it (kept in step both ways), and the export bar. A toast confirms a saved
// file; a failed save says why.
Item {
    id: root

    required property AIReportContentModel model

    objectName: "reportContentView"
    // Below this width the index would leave the report too narrow to read: it steps aside.
    readonly property bool roomForIndex: width >= 600
    implicitWidth: 900
    implicitHeight: 640

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AIReportMetadataHeader {
            Layout.fillWidth: true
            model: root.model
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Flickable {
                id: document
                objectName: "reportScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: content.implicitHeight + 48
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                onContentYChanged: root.model.tracker.setViewportY(contentY)

                NumberAnimation {
                    id: scrollToSection
                    target: document
                    property: "contentY"
                    duration: 300
                    easing.type: Easing.InOutQuad
                }
                Connections {
                    target: root.model.tracker
                    function onScrollRequested(id, y) {
                        if (y < 0)
                            return;
                        scrollToSection.to = Math.max(0, Math.min(y, document.contentHeight - document.height));
                        scrollToSection.restart();
                    }
                }

                ColumnLayout {
                    id: content
                    x: 24
                    y: 24
                    width: Math.min(720, document.width) - 48
                    spacing: 20

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        PlainText {
                            objectName: "reportTitle"
                            Layout.fillWidth: true
                            text: root.model.title
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.largeTitleSize
                            font.weight: Font.Bold
                            Accessible.role: Accessible.Heading
                        }
                        Rectangle {
                            objectName: "summaryBox"
                            visible: root.model.hasSummary
                            Layout.fillWidth: true
                            implicitHeight: summaryColumn.implicitHeight + 24
                            radius: Theme.cardRadius
                            color: Qt.alpha(Theme.accent, 0.06)
                            border.width: 1
                            border.color: Qt.alpha(Theme.accent, 0.12)
                            Rectangle {
                                x: 12
                                y: 12
                                width: 3
                                height: parent.height - 24
                                radius: width / 2
                                color: Theme.accent
                            }
                            Column {
                                id: summaryColumn
                                x: 25
                                y: 12
                                width: parent.width - 37
                                spacing: 4
                                PlainText {
                                    text: "SUMMARY"
                                    color: Theme.secondary
                                    font.pixelSize: Theme.calloutSize
                                    font.weight: Font.DemiBold
                                    Accessible.role: Accessible.Heading
                                }
                                ReportRichText {
                                    objectName: "summaryText"
                                    width: parent.width
                                    text: root.model.summaryRichText
                                    contentModel: root.model
                                    color: Theme.secondary
                                    font.pixelSize: Theme.bodySize
                                }
                            }
                        }
                    }

                    Loader {
                        objectName: "visualizationLoader"
                        active: root.model.visualization !== null
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: ColumnLayout {
                            spacing: 0
                            AIReportVisualizationSection {
                                Layout.fillWidth: true
                                model: root.model.visualization
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.topMargin: 24
                                Layout.bottomMargin: 24
                                Layout.preferredHeight: 1
                                color: Theme.separator
                            }
                            PlainText {
                                text: "Report"
                                font.pixelSize: Theme.headlineSize
                                font.weight: Font.DemiBold
                                Accessible.role: Accessible.Heading
                            }
                        }
                    }

                    AIReportDocumentRenderer {
                        Layout.fillWidth: true
                        contentModel: root.model
                        contentRoot: document.contentItem
                        viewportY: document.contentY
                        viewportHeight: document.height
                    }
                }

                ScrollFadeModifier {
                    target: document
                    axis: ScrollFadeModifier.Vertical
                    length: 24
                }
            }

            Rectangle {
                visible: root.model.hasSections && root.roomForIndex
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Theme.separator
            }
            AIReportSectionIndexView {
                visible: root.model.hasSections && root.roomForIndex
                Layout.fillHeight: true
                Layout.preferredWidth: 220
                index: root.model.index
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.separator }
        AIReportExportBar {
            Layout.fillWidth: true
            model: root.model
            onSaveRequested: format => {
                root.model.beginExport();
                savePanel.format = format;
                savePanel.openIn(savePanel.chooser.standardFolder(false), root.model.suggestedFileName(format));
            }
            onPrintRequested: root.model.print()
        }
    }

    Rectangle {
        id: toast
        objectName: "exportToast"
        readonly property bool shown: root.model.showExportSuccess
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? root.height - 76 - height : root.height
        opacity: shown ? 1 : 0
        visible: opacity > 0
        width: toastRow.implicitWidth + 32
        height: toastRow.implicitHeight + 20
        radius: Theme.cardRadius
        color: Theme.popupBackground
        border.width: 1
        border.color: Theme.separator
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Row {
            id: toastRow
            anchors.centerIn: parent
            spacing: 8
            VeltoPhIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "check-circle"
                weight: VeltoIconWeight.Fill
                size: 16
                foreground: Theme.greenLabel
            }
            PlainText {
                objectName: "exportToastText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.exportFormatName + " exported successfully"
                font.pixelSize: Theme.calloutSize
            }
        }
    }

    Shortcut {
        sequence: StandardKey.Print
        context: Qt.WindowShortcut
        enabled: root.visible
        onActivated: root.model.print()
    }

    SaveFileDialog {
        id: savePanel
        objectName: "reportSavePanel"
        property int format: AIReportContentModel.Markdown
        parent: Overlay.overlay
        title: "Export Report"
        message: "Choose where to save the exported report."
        acceptLabel: "Export"
        nameFilters: format === AIReportContentModel.Pdf ? ["PDF documents (*.pdf)"]
                                                         : ["Markdown files (*.md)", "Plain text files (*.txt)"]
        onFileChosen: file => root.model.finishExport(format, file)
        onRejected: root.model.finishExport(format, "")
    }

    Dialog {
        objectName: "saveFailedAlert"
        title: "Save Failed"
        anchors.centerIn: parent
        width: Math.min(root.width - 80, 420)
        modal: true
        closePolicy: Popup.CloseOnEscape
        standardButtons: Dialog.Ok
        visible: root.model.saveFailedReason.length > 0
        onClosed: root.model.dismissSaveFailed()
        PlainText {
            objectName: "saveFailedReason"
            width: parent.width
            text: root.model.saveFailedReason
            wrapMode: Text.Wrap
        }
    }
}
