import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// Everyone's sections of the right column: the last seven days' hours as bars, and the top
// contributors (the signed-in user by name, everyone else together as "Teammate").
ColumnLayout {
    id: sections

    required property ProjectDetailModel page
    readonly property color projectColor: page.header.colorHex ? page.header.colorHex : Theme.accent

    spacing: 18

    ColumnLayout {
        objectName: "workload"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 10
        ProjectSectionCaption { text: qsTr("WORKLOAD OVER TIME") }
        RowLayout {
            Layout.fillWidth: true
            implicitHeight: 112
            spacing: 6
            Repeater {
                model: sections.page.workload
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignBottom
                    spacing: 4
                    Rectangle {
                        objectName: "workloadBar"
                        Layout.fillWidth: true
                        implicitHeight: modelData.barHeight
                        radius: Theme.smallRadius
                        color: modelData.hours > 0 ? Qt.alpha(sections.projectColor, 0.75) : ChartStyle.separator(0.25)
                        ToolTip.visible: barHover.hovered
                        ToolTip.delay: 500
                        ToolTip.text: modelData.toolTip
                        HoverHandler { id: barHover }
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData.letter
                        font.pixelSize: Theme.miniSize
                        color: Theme.tertiary
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "contributors"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 10
        ProjectSectionCaption { text: qsTr("TOP CONTRIBUTORS") }
        ProjectSectionEmptyText {
            visible: sections.page.contributors.length === 0
            message: qsTr("No contributors yet.")
        }
        Repeater {
            model: sections.page.contributors
            delegate: Rectangle {
                required property var modelData
                objectName: "contributorRow"
                Layout.fillWidth: true
                implicitHeight: contributorRow.implicitHeight + 16
                radius: Theme.rowRadius
                color: Theme.cardBackground
                RowLayout {
                    id: contributorRow
                    x: 8
                    y: 8
                    width: parent.width - 16
                    VeltoPhIcon { icon: "user-circle"; weight: VeltoIconWeight.Fill; size: 16; foreground: Theme.secondary }
                    PlainText {
                        Layout.fillWidth: true
                        text: modelData.name
                        elide: Text.ElideRight
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.Medium
                    }
                    PlainText {
                        text: modelData.hoursText
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                        font.family: "monospace"
                        color: Theme.secondary
                    }
                }
            }
        }
    }
}
