import QtQuick
import Velto.AIReport
import Velto.Controls

// "Task Breakdown": every task of the period with its project, hours, billable hours and entries.
Column {
    id: root

    required property var rows
    readonly property var titles: ["Task", "Project", "Hours", "Billable", "Entries"]

    objectName: "taskBreakdownTable"
    spacing: 8

    SettingsSectionHeader { title: "Task Breakdown" }

    Rectangle {
        width: parent.width
        height: body.height
        radius: Theme.cardRadius
        color: "transparent"
        clip: true
        border.width: 1
        border.color: Theme.hairline(0.55)

        Column {
            id: body
            width: parent.width

            Rectangle {
                width: parent.width
                height: headerRow.implicitHeight + 14
                color: Theme.controlFill(0.65)
                Row {
                    id: headerRow
                    x: 10
                    width: parent.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Repeater {
                        model: root.titles
                        delegate: PlainText {
                            required property string modelData
                            required property int index
                            width: index === 0 ? headerRow.width - 3 * 52 - 44 - 4 * 8
                                               : (index === root.titles.length - 1 ? 44 : 52)
                            horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                            text: modelData.toUpperCase()
                            color: Theme.secondary
                            font.pixelSize: Theme.miniSize
                            font.weight: Font.DemiBold
                            font.letterSpacing: 0.3
                        }
                    }
                }
            }
            Repeater {
                model: root.rows
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    readonly property real freeWidth: (width - 20 - 44 - 52 - 44 - 4 * 8) / 2
                    objectName: "taskTableRow"
                    width: body.width
                    height: 30
                    color: index % 2 === 0 ? Theme.controlFill(0.35) : "transparent"
                    Row {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            width: freeWidth
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 7
                                height: 7
                                radius: width / 2
                                color: HexColor.fromHex(modelData.colorHex)
                            }
                            PlainText {
                                width: parent.width - 13
                                text: modelData.task
                                elide: Text.ElideRight
                                font.pixelSize: Theme.captionSize
                            }
                        }
                        PlainText {
                            width: freeWidth
                            text: modelData.project
                            elide: Text.ElideRight
                            color: Theme.secondary
                            font.pixelSize: Theme.captionSize
                        }
                        PlainText {
                            width: 44
                            horizontalAlignment: Text.AlignRight
                            text: modelData.hours
                            font.pixelSize: Theme.captionSize
                        }
                        PlainText {
                            width: 52
                            horizontalAlignment: Text.AlignRight
                            text: modelData.billable
                            color: Theme.secondary
                            font.pixelSize: Theme.captionSize
                        }
                        PlainText {
                            width: 44
                            horizontalAlignment: Text.AlignRight
                            text: modelData.entries
                            color: Theme.secondary
                            font.pixelSize: Theme.captionSize
                        }
                    }
                    Rectangle {
                        visible: index < root.rows.length - 1
                        x: 10
                        anchors.bottom: parent.bottom
                        width: parent.width - 10
                        height: 1
                        color: Theme.hairline(0.45)
                    }
                }
            }
        }
    }
}
