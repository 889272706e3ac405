import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.AIReportSheets

// Two equivalent reports side by side: the toolbar (scroll together, mark differences, export,
// Done), the header with both ranges and generation times, and the two columns, the left tinted
// with the accent and the right green. Escape closes.
FocusScope {
    id: root

    required property AIReportComparisonModel model
    property bool syncing: false

    objectName: "comparisonView"
    implicitWidth: 920
    implicitHeight: 620
    focus: true
    Keys.onEscapePressed: root.model.close()

    // Scrolling one column moves the other to the same fraction of its own length.
    function follow(from, to) {
        if (!root.model.synchronizedScroll || root.syncing)
            return;
        const range = from.contentHeight - from.height;
        const fraction = range > 0 ? from.contentY / range : 0;
        root.syncing = true;
        to.contentY = Math.max(0, fraction * Math.max(0, to.contentHeight - to.height));
        root.syncing = false;
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    component ToolbarButton: Button {
        property string help: ""
        font.pixelSize: Theme.calloutSize
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: help
        Keys.onReturnPressed: clicked()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8
            Item { Layout.fillWidth: true }
            ToolbarButton {
                objectName: "scrollToggle"
                focus: true
                text: root.model.scrollToggleTitle
                iconName: "link"
                help: "Toggle synchronized scrolling between the two reports"
                Accessible.name: root.model.scrollToggleAccessibleName
                onClicked: root.model.toggleSynchronizedScroll()
            }
            ToolbarButton {
                objectName: "diffToggle"
                text: root.model.diffToggleTitle
                iconName: root.model.diffToggleIcon
                help: "Toggle highlighting of differences between reports"
                Accessible.name: root.model.diffToggleAccessibleName
                onClicked: root.model.toggleDiffHighlight()
            }
            ToolbarButton {
                objectName: "exportButton"
                text: "Export Comparison"
                iconName: "file-arrow-down"
                help: "Export the comparison as a Markdown file"
                Accessible.name: "Export comparison to Markdown"
                onClicked: root.model.exportComparison()
            }
            ToolbarButton {
                objectName: "doneButton"
                text: "Done"
                highlighted: true
                help: "Close the comparison"
                Accessible.name: "Close comparison"
                onClicked: root.model.close()
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            objectName: "comparisonHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: root.model.headerAccessibleName

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                PlainText {
                    text: "Report Comparison"
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                }
                RowLayout {
                    spacing: 16
                    Repeater {
                        model: [root.model.left.range || "", root.model.right.range || ""]
                        delegate: VeltoLabel {
                            required property string modelData
                            title: modelData
                            icon: "calendar-blank"
                            weight: VeltoIconWeight.Regular
                            size: 12
                            color: Theme.secondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                        }
                    }
                }
            }
            Repeater {
                model: [{ side: "Left", time: root.model.left.generationTime || "" },
                        { side: "Right", time: root.model.right.generationTime || "" }]
                delegate: ColumnLayout {
                    id: sideColumn
                    required property var modelData
                    spacing: 2
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: sideColumn.modelData.side
                        color: Theme.tertiary
                        font.pixelSize: Theme.footnoteSize
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: sideColumn.modelData.time
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.Medium
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ComparisonColumn {
                id: leftColumn
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                report: root.model.left
                tint: Theme.accent
                contentName: "left-content"
                differences: root.model.differences
                highlight: root.model.showDiffHighlight
            }
            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.separator }
            ComparisonColumn {
                id: rightColumn
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                report: root.model.right
                tint: Theme.greenLabel
                contentName: "right-content"
                differences: root.model.differences
                highlight: root.model.showDiffHighlight
            }
        }
    }

    Connections {
        target: leftColumn.scroller
        function onContentYChanged() { root.follow(leftColumn.scroller, rightColumn.scroller); }
    }
    Connections {
        target: rightColumn.scroller
        function onContentYChanged() { root.follow(rightColumn.scroller, leftColumn.scroller); }
    }
}
