import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Reports.Dashboard

// "This Week by Category": a bar of every category's share over a faint track and a two-column
// legend of the largest six, or the hint to teach the rules when nothing is categorised.
ColumnLayout {
    id: section

    required property PersonalDashboardModel model
    readonly property bool hasItems: model.categoryItems.length > 0

    objectName: "categorySection"
    spacing: 8

    SettingsSectionHeader {
        title: qsTr("This Week by Category")
    }

    SettingsCardModifier {
        objectName: "categoryCard"

        PlainText {
            objectName: "categoryEmptyText"
            visible: !section.hasItems
            Layout.fillWidth: true
            Layout.minimumHeight: 70
            text: qsTr("No categorized activity yet. Use Rules → Activity Review to teach Velto your categories.")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }

        ColumnLayout {
            visible: section.hasItems
            Layout.fillWidth: true
            spacing: 12

            // Segments keep a width of at least 3 and do not give up their gaps, so many small
            // ones run past the end, where the bar cuts them off.
            Item {
                id: bar
                objectName: "categoryBar"
                Layout.fillWidth: true
                implicitHeight: 16
                clip: true

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: Qt.alpha(Theme.secondary, 0.1)
                }
                Row {
                    height: parent.height
                    spacing: 2
                    Repeater {
                        model: section.model.categoryItems
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "categorySegment"
                            height: bar.height
                            width: Math.max(modelData.share * bar.width, 3)
                            radius: Theme.smallRadius
                            color: HexColor.fromHex(modelData.colorHex)
                        }
                    }
                }
            }

            GridLayout {
                objectName: "categoryLegend"
                Layout.fillWidth: true
                columns: 2
                rowSpacing: 10
                columnSpacing: 8

                Repeater {
                    model: section.model.legendItems
                    delegate: RowLayout {
                        required property var modelData
                        objectName: "categoryLegendRow"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 10
                        Layout.minimumWidth: 10
                        spacing: 8

                        Rectangle {
                            implicitWidth: 12
                            implicitHeight: 12
                            radius: Theme.smallRadius
                            color: HexColor.fromHex(modelData.colorHex)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            PlainText {
                                Layout.fillWidth: true
                                text: modelData.name
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.calloutSize
                                font.weight: Font.DemiBold
                                color: Theme.primary
                            }
                            PlainText {
                                objectName: "categoryLegendDetail"
                                Layout.fillWidth: true
                                text: modelData.detailText
                                elide: Text.ElideRight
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
