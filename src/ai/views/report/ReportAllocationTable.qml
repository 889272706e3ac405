import QtQuick
import Velto.AIReport
import Velto.Controls

// "Client & Project Allocation": each client's hours with its projects under it, and the total.
Column {
    id: root

    required property var rows
    required property string totalHours
    required property string totalBillable
    readonly property var titles: ["Client / Project", "Hours", "Billable"]

    objectName: "allocationTable"
    spacing: 8

    SettingsSectionHeader { title: "Client & Project Allocation" }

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
                            width: index === 0 ? headerRow.width - 52 - 44 - 2 * 8 : (index === 2 ? 44 : 52)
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
                    readonly property bool group: modelData.group
                    objectName: group ? "allocationGroupRow" : "allocationProjectRow"
                    width: body.width
                    height: group ? 32 : 28
                    color: group ? Theme.controlFill(0.55) : "transparent"
                    Row {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            leftPadding: group ? 0 : 14
                            width: body.width - 20 - 2 * 52 - 2 * 8
                            spacing: 6
                            Rectangle {
                                objectName: "allocationDot"
                                visible: !group && modelData.hasColor
                                anchors.verticalCenter: parent.verticalCenter
                                width: 7
                                height: 7
                                radius: width / 2
                                color: HexColor.fromHex(modelData.colorHex)
                            }
                            PlainText {
                                width: parent.width - parent.leftPadding - 13
                                text: modelData.name
                                elide: Text.ElideRight
                                color: group ? Theme.primary : Theme.secondary
                                font.pixelSize: group ? Theme.calloutSize : Theme.bodySize
                                font.weight: group ? Font.DemiBold : Font.Normal
                            }
                        }
                        PlainText {
                            width: 52
                            horizontalAlignment: Text.AlignRight
                            text: modelData.hours
                            font.pixelSize: group ? Theme.calloutSize : Theme.captionSize
                            font.weight: group ? Font.DemiBold : Font.Normal
                        }
                        PlainText {
                            width: 52
                            horizontalAlignment: Text.AlignRight
                            text: modelData.billable
                            color: group ? Theme.secondary : Theme.tertiary
                            font.pixelSize: group ? Theme.calloutSize : Theme.captionSize
                            font.weight: group ? Font.DemiBold : Font.Normal
                        }
                    }
                }
            }
            Rectangle {
                objectName: "allocationTotalRow"
                width: body.width
                height: 34
                color: Qt.alpha(Theme.accent, 0.08)
                Row {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    PlainText {
                        width: body.width - 20 - 2 * 52 - 2 * 8
                        text: "Total"
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.Bold
                    }
                    PlainText {
                        width: 52
                        horizontalAlignment: Text.AlignRight
                        text: root.totalHours
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.Bold
                    }
                    PlainText {
                        width: 52
                        horizontalAlignment: Text.AlignRight
                        text: root.totalBillable
                        color: Theme.secondary
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }
}
