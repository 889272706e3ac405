import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.EntryRows
import Velto.Controls

// What capture recorded while one entry ran: the leading kind of work, the applications with
// their share of the time, and every captured session with its clock times.
ColumnLayout {
    id: root

    required property ActivityTimelineDetailModel detail

    function withAlpha(c, a) { return Qt.alpha(c, a); }
    readonly property color accent: HexColor.fromHex(AppAccentSetting.appAccentColorHex)

    spacing: 10

    VeltoLabel {
        objectName: "activityTitle"
        title: qsTr("Activity Timeline")
        icon: "plugs-connected"
        weight: VeltoIconWeight.Fill
        size: 16
        color: Theme.secondary
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
    }

    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        Rectangle {
            objectName: "dominantChip"
            implicitWidth: chipText.implicitWidth + 16
            implicitHeight: chipText.implicitHeight + 6
            radius: height / 2
            color: root.withAlpha(root.accent, 0.12)
            PlainText {
                id: chipText
                anchors.centerIn: parent
                text: root.detail.dominantTitle
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
        }
        PlainText {
            objectName: "topApps"
            text: root.detail.topAppsText
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        spacing: 7
        Layout.fillWidth: true

        Repeater {
            objectName: "appRows"
            model: root.detail.appRows
            delegate: ColumnLayout {
                id: appRow
                required property var modelData
                spacing: 4
                Layout.fillWidth: true

                RowLayout {
                    Layout.fillWidth: true
                    PlainText {
                        text: appRow.modelData.appName
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    PlainText {
                        objectName: "appDuration"
                        text: appRow.modelData.durationText
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondary
                    }
                }
                PlainText {
                    visible: appRow.modelData.title !== ""
                    text: appRow.modelData.title
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                ProgressBar {
                    value: appRow.modelData.progress
                    from: 0
                    to: 1
                    Layout.fillWidth: true
                    Layout.preferredHeight: 4
                    background: Rectangle {
                        implicitHeight: 4
                        radius: Theme.tinyRadius
                        color: root.withAlpha(Theme.primary, 0.1)
                    }
                    contentItem: Item {
                        implicitHeight: 4
                        Rectangle {
                            width: parent.width * appRow.modelData.progress
                            height: parent.height
                            radius: Theme.tinyRadius
                            color: root.accent
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true

        PlainText {
            text: qsTr("Segments")
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            color: Theme.secondary
        }
        ScrollView {
            id: segmentScroll
            objectName: "segmentScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(segmentColumn.implicitHeight + 4, 112)
            ScrollBar.vertical.policy: segmentColumn.implicitHeight + 4 > 112 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            contentWidth: availableWidth
            clip: true

            Item {
                width: segmentScroll.availableWidth
                implicitWidth: segmentColumn.implicitWidth
                implicitHeight: segmentColumn.implicitHeight + 4

            ColumnLayout {
                id: segmentColumn
                y: 2
                width: parent.width
                spacing: 6
                Repeater {
                    objectName: "segments"
                    model: root.detail.segments
                    delegate: RowLayout {
                        id: segment
                        required property var modelData
                        spacing: 8
                        Layout.fillWidth: true
                        PlainText {
                            objectName: "segmentRange"
                            text: segment.modelData.timeRange
                            font.pixelSize: Theme.captionSize
                                color: Theme.secondary
                            Layout.preferredWidth: 74
                        }
                        PlainText {
                            text: segment.modelData.appName
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.Medium
                            color: Theme.primary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.fillWidth: true
                        }
                        PlainText {
                            text: segment.modelData.durationText
                            font.pixelSize: Theme.captionSize
                                color: Theme.secondary
                        }
                    }
                }
            }
            }
        }
    }
}
