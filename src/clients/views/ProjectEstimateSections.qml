import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// The owner's and admin's sections of the right column: Estimate vs Actual, the next milestone's
// pace and the progress of each work-category budget with the tracked tasks none of them explains.
ColumnLayout {
    id: sections

    required property ProjectDetailModel page
    readonly property var estimate: page.estimateVsActual
    readonly property var milestone: page.milestone
    readonly property var progress: page.categoryProgress

    spacing: 18

    ColumnLayout {
        objectName: "estimateVsActual"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            PlainText { text: qsTr("Estimate vs Actual"); font.pixelSize: Theme.calloutSize; font.weight: Font.DemiBold; color: Theme.secondary }
            Item { Layout.fillWidth: true }
            PlainText {
                objectName: "estimatePercent"
                visible: sections.estimate.hasEstimate === true
                text: sections.estimate.percentText ?? ""
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                font.family: "monospace"
                color: sections.estimate.over ? Theme.red : Theme.secondary
            }
        }
        HorizontalBar {
            visible: sections.estimate.hasEstimate === true
            Layout.fillWidth: true
            implicitHeight: 8
            barHeight: 8
            barOpacity: 0.7
            fraction: sections.estimate.fraction ?? 0
            color: sections.estimate.over ? Theme.red : Theme.accent
        }
        RowLayout {
            visible: sections.estimate.hasEstimate === true
            Layout.fillWidth: true
            PlainText { text: sections.estimate.actualText ?? ""; font.pixelSize: Theme.footnoteSize; color: Theme.secondary }
            Item { Layout.fillWidth: true }
            PlainText { text: sections.estimate.estimatedText ?? ""; font.pixelSize: Theme.footnoteSize; color: Theme.secondary }
        }
        PlainText {
            visible: sections.estimate.hasEstimate !== true
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            text: sections.estimate.emptyText ?? ""
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: Theme.tertiary
        }
    }

    ColumnLayout {
        objectName: "nextMilestone"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8
        ProjectSectionCaption { text: qsTr("NEXT MILESTONE") }
        ProjectSectionEmptyText {
            visible: sections.milestone.hasMilestone !== true
            message: sections.milestone.emptyText ?? ""
        }
        Rectangle {
            readonly property color tone: sections.milestone.over ? Theme.red : Theme.orange
            visible: sections.milestone.hasMilestone === true
            Layout.fillWidth: true
            implicitHeight: milestoneColumn.implicitHeight + 18
            radius: Theme.rowRadius
            color: Qt.alpha(tone, 0.08)
            ColumnLayout {
                id: milestoneColumn
                x: 9
                y: 9
                width: parent.width - 18
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    VeltoPhIcon { icon: "flag"; weight: VeltoIconWeight.Fill; size: 12; foreground: sections.milestone.over ? Theme.red : Theme.orange }
                    PlainText {
                        Layout.fillWidth: true
                        text: sections.milestone.title ?? ""
                        elide: Text.ElideRight
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.DemiBold
                    }
                    PlainText { objectName: "milestoneDate"; text: sections.milestone.dateText ?? ""; font.pixelSize: Theme.captionSize; font.weight: Font.Medium; color: Theme.secondary }
                }
                PlainText {
                    objectName: "milestoneLogged"
                    text: sections.milestone.loggedText ?? ""
                    font.pixelSize: Theme.captionSize
                    color: sections.milestone.over ? Theme.red : Theme.secondary
                }
                PlainText {
                    objectName: "milestonePace"
                    text: sections.milestone.paceText ?? ""
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Medium
                    color: sections.milestone.over ? Theme.red : Theme.secondary
                }
            }
        }
    }

    ColumnLayout {
        objectName: "categoryProgress"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            ProjectSectionCaption { text: qsTr("CATEGORY PROGRESS") }
            Item { Layout.fillWidth: true }
            RowLayout {
                objectName: "unmappedBadge"
                visible: (sections.progress.badgeText ?? "").length > 0
                spacing: 4
                VeltoPhIcon { icon: "warning"; weight: VeltoIconWeight.Fill; size: 10; foreground: Theme.orange }
                PlainText { text: sections.progress.badgeText ?? ""; font.pixelSize: Theme.footnoteSize; font.weight: Font.DemiBold; color: Theme.orange }
            }
        }
        ProjectSectionEmptyText {
            visible: (sections.progress.rows ?? []).length === 0
            message: sections.progress.emptyText ?? ""
        }
        Repeater {
            model: sections.progress.rows ?? []
            delegate: Rectangle {
                required property var modelData
                readonly property color categoryColor: modelData.colorHex ? modelData.colorHex : Theme.accent
                objectName: "categoryRow"
                Layout.fillWidth: true
                implicitHeight: categoryColumn.implicitHeight + 18
                radius: Theme.rowRadius
                color: Theme.cardBackground
                ColumnLayout {
                    id: categoryColumn
                    x: 9
                    y: 9
                    width: parent.width - 18
                    spacing: 5
                    RowLayout {
                        Layout.fillWidth: true
                        VeltoPhIcon { icon: "stack"; weight: VeltoIconWeight.Fill; size: 12; foreground: categoryColor }
                        PlainText {
                            Layout.fillWidth: true
                            text: modelData.name
                            elide: Text.ElideRight
                            font.pixelSize: Theme.calloutSize
                            font.weight: Font.DemiBold
                            color: HexColor.legibleColorForHex(modelData.colorHex, Theme.dark ? HexColor.Dark : HexColor.Light)
                        }
                        PlainText {
                            text: modelData.hoursText
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.Medium
                            font.family: "monospace"
                            color: modelData.over ? Theme.red : Theme.secondary
                        }
                    }
                    HorizontalBar {
                        Layout.fillWidth: true
                        implicitHeight: 6
                        barHeight: 6
                        fraction: modelData.fraction
                        color: categoryColor
                        barOpacity: modelData.over ? 0.95 : 0.7
                    }
                }
            }
        }
        Rectangle {
            objectName: "unmappedCallout"
            visible: (sections.progress.rows ?? []).length > 0 && (sections.progress.badgeText ?? "").length > 0
            Layout.fillWidth: true
            implicitHeight: calloutColumn.implicitHeight + 18
            radius: Theme.rowRadius
            color: Qt.alpha(Theme.orange, 0.08)
            ColumnLayout {
                id: calloutColumn
                x: 9
                y: 9
                width: parent.width - 18
                spacing: 4
                PlainText { text: qsTr("Tracked tasks without category evidence"); font.pixelSize: Theme.captionSize; font.weight: Font.DemiBold }
                PlainText {
                    Layout.fillWidth: true
                    text: sections.progress.unmappedNames ?? ""
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
            }
        }
    }
}
