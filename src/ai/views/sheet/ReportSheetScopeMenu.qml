import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.ReportSheet

// One scope menu: a caption over a box with the chosen name (or "All …"), which opens the list
// with "All …" first, a separator, then one entry per row (a colour dot when rows carry one).
ColumnLayout {
    id: root

    required property string caption
    required property string icon
    required property string label
    required property string allTitle
    required property var rows
    property bool showsColor: false

    signal chosen(string id)

    spacing: 4

    PlainText { text: root.caption; color: Theme.secondary; font.pixelSize: Theme.captionSize }
    ReportSheetPressable {
        id: box
        objectName: "scopeMenu-" + root.caption
        Layout.fillWidth: true
        text: root.label
        help: root.caption + ": " + root.label
        ringRadius: Theme.radius
        implicitHeight: boxRow.implicitHeight + 12
        onClicked: menu.popup(box, 0, box.height + 2)
        background: Rectangle {
            radius: Theme.radius
            color: Theme.controlBackground
            border.width: Theme.hairlineWidth
            border.color: Theme.separator
        }
        contentItem: Item {
            RowLayout {
                id: boxRow
                x: 10
                width: box.width - 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                VeltoPhIcon { icon: root.icon; weight: VeltoIconWeight.Regular; size: 11; foreground: Theme.primary }
                PlainText {
                    Layout.fillWidth: true
                    text: root.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.calloutSize
                }
                VeltoPhIcon { icon: "caret-up-down"; weight: VeltoIconWeight.Bold; size: 9; foreground: Theme.secondary }
            }
        }

        Menu {
            id: menu
            objectName: "scopeMenuPopup-" + root.caption
            MenuItem {
                text: root.allTitle
                onTriggered: root.chosen("")
            }
            MenuSeparator {}
            Repeater {
                model: root.rows
                delegate: MenuItem {
                    id: entry
                    required property var modelData
                    text: modelData.name
                    leftPadding: root.showsColor ? 24 : 8
                    onTriggered: root.chosen(modelData.id)
                    Rectangle {
                        visible: root.showsColor
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: Theme.smallRadius
                        color: HexColor.fromHex(entry.modelData.colorHex || "")
                    }
                }
            }
        }
    }
}
