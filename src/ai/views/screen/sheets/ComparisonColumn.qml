import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.AIReportSheets

// One report of the comparison: a tinted header (title, type, layout, deep-analysis mark), then a
// scrolling summary: the heading, four facts and the story. `differences` names what differs from
// the other report; `highlight` marks it.
ColumnLayout {
    id: column

    required property var report
    required property color tint
    required property string contentName
    property var differences: ({})
    property bool highlight: false
    readonly property alias scroller: scroller

    spacing: 0

    Rectangle {
        objectName: column.contentName + "-header"
        Layout.fillWidth: true
        implicitHeight: header.implicitHeight + 12
        color: Qt.alpha(column.tint, 0.04)
        Accessible.role: Accessible.StaticText
        Accessible.name: column.report.accessibleName || ""

        ColumnLayout {
            id: header
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 4
            PlainText {
                Layout.fillWidth: true
                text: column.report.title || ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
            }
            RowLayout {
                spacing: 8
                VeltoPhIcon {
                    icon: column.report.team ? "buildings" : "user"
                    weight: VeltoIconWeight.Regular
                    size: 10
                    foreground: Theme.primary
                }
                PlainText {
                    text: column.report.typeWord || ""
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
                PlainText {
                    text: "\u00B7"
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
                PlainText {
                    text: column.report.layout || ""
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
                VeltoPhIcon {
                    objectName: "deepAnalysisMark"
                    visible: column.report.deep === true
                    icon: "pulse"
                    weight: VeltoIconWeight.Regular
                    size: 9
                    foreground: Theme.orangeLabel
                }
            }
        }
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

    Flickable {
        id: scroller
        objectName: column.contentName
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 14

            PlainText {
                Layout.fillWidth: true
                text: column.report.heading || ""
                wrapMode: Text.Wrap
                font.pixelSize: Theme.title2Size
                font.weight: Font.Bold
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                rowSpacing: 8
                columnSpacing: 12
                ComparisonFactCell {
                    Layout.preferredWidth: 1
                    icon: "user"; label: "Type"; value: column.report.typeWord || ""
                    marked: column.highlight && column.differences.typeWord === true
                }
                ComparisonFactCell {
                    Layout.preferredWidth: 1
                    icon: "calendar-blank"; label: "Range"; value: column.report.range || ""
                    marked: column.highlight && column.differences.range === true
                }
                ComparisonFactCell {
                    Layout.preferredWidth: 1
                    icon: "folder"; label: "Scope"; value: column.report.scope || ""
                    marked: column.highlight && column.differences.scope === true
                }
                ComparisonFactCell {
                    Layout.preferredWidth: 1
                    icon: "squares-four"; label: "Layout"; value: column.report.layout || ""
                    marked: column.highlight && column.differences.layout === true
                }
            }

            Rectangle {
                objectName: "storyBox"
                Layout.fillWidth: true
                implicitHeight: story.implicitHeight + 24
                radius: Theme.cardRadius
                color: column.highlight && column.differences.story === true
                       ? Qt.alpha(Theme.accent, 0.12) : Qt.alpha(Theme.controlBackground, 0.45)
                border.width: Theme.dark ? 0 : 1
                border.color: Theme.separator

                ColumnLayout {
                    id: story
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    PlainText {
                        text: "STORY"
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }
                    TextEdit {
                        objectName: "storyText"
                        Layout.fillWidth: true
                        text: column.report.story || ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnPress: false
                        wrapMode: TextEdit.Wrap
                        color: Theme.primary
                        selectionColor: Theme.selection
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                }
            }
        }
    }
}
