import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.EntryRows
import Velto.Controls

// One entry of the ledger: end and start clock times, a bar in the task's colour, the task with
// its billing mark, client and project, the note and the duration (ticking while it runs). Tapped,
// it expands into the entry's activity timeline or, where the host passes `taskAssociations`,
// the running entry's associations. The host decides every command through `row`.
Rectangle {
    id: root

    required property LedgerEntryRowModel row
    /// The associations pane, offered on the running entry's row only; null: no second tab.
    property Component taskAssociations: null
    /// "activityTimeline" or "taskAssociations"; kept while the row stays in the list.
    property string selectedExpansionTab: "activityTimeline"
    property Menu contextMenu: null

    readonly property bool showsAssociations: taskAssociations !== null
                                              && selectedExpansionTab === "taskAssociations"
    readonly property color taskColor: HexColor.fromHex(row.colorHex)
    readonly property color tertiary: withAlpha(Theme.primary, 0.3)
    readonly property color markColor: row.billingMark === "paid"
                                       ? Theme.green
                                       : Theme.orange

    function withAlpha(c, a) { return Qt.alpha(c, a); }
    function menuHas(action) {
        return row.menuItems.some(item => item.action === action);
    }
    /// The menu is made at its first opening: most rows never show it.
    function popupContextMenu(belowRow) {
        if (!contextMenu)
            contextMenu = contextMenuComponent.createObject(root);
        if (belowRow)
            contextMenu.popup(root, 0, root.height);
        else
            contextMenu.popup();
    }

    implicitWidth: 520
    implicitHeight: header.implicitHeight + (expandedPaneSlot.visible ? 10 + expandedPaneSlot.implicitHeight : 0) + 18
    radius: Theme.rowRadius
    color: row.running ? withAlpha(taskColor, 0.1) : withAlpha(Theme.controlBackground, 0.46)
    border.width: 1
    border.color: withAlpha(Theme.primary, row.expanded ? 0.1 : 0.04)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.taskName

    Keys.onReturnPressed: row.tap()
    Keys.onEnterPressed: row.tap()
    Keys.onMenuPressed: root.popupContextMenu(true)

    LegibleHexTextModifier {
        id: legible
        hex: root.row.colorHex
    }

    // The header is placed by hand rather than by nested layouts: a day holds many rows, and the
    // window walks every item of each of them every frame. Each part sits in the middle of the
    // header's height, sized to whole pixels as a row layout does.
    Item {
        id: header
        objectName: "rowHeader"

        /// The task, client and note column between the colour bar and the duration.
        readonly property real middleWidth: width - 73 - duration.width
                                            - (chevron.visible ? 10 + chevron.width : 0)
        readonly property real taskLineHeight: Math.max(taskName.height,
                                                        billingMark.visible ? billingMark.height : 0)
        readonly property real middleHeight: taskLineHeight
                                             + (clientProjectLine.visible ? 2 + clientProjectLine.height : 0)
                                             + (note.visible ? 2 + note.height : 0)
        readonly property real timesHeight: endTime.height + 1 + startTime.height
        readonly property real middleTop: centred(middleHeight)

        function centred(partHeight) { return Math.round((height - partHeight) / 2); }

        x: 10
        y: 9
        width: root.width - 20
        implicitHeight: Math.max(timesHeight, colorBar.height, middleHeight, duration.height,
                                 chevron.visible ? chevron.height : 0)
        height: implicitHeight

        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: root.row.tap()
        }

        // End over start, right-aligned in a 42-point column.
        PlainText {
            id: endTime
            objectName: "endTime"
            x: 42 - width
            y: header.centred(header.timesHeight)
            width: Math.min(Math.ceil(implicitWidth), 42)
            height: Math.ceil(implicitHeight)
            text: root.row.endTimeText
            color: root.row.running ? root.tertiary : Theme.primary
            font.pixelSize: Theme.captionSize
            font.weight: Font.Medium
        }
        PlainText {
            id: startTime
            objectName: "startTime"
            x: 42 - width
            y: endTime.y + endTime.height + 1
            width: Math.min(Math.ceil(implicitWidth), 42)
            height: Math.ceil(implicitHeight)
            text: root.row.startTimeText
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }

        Rectangle {
            id: colorBar
            objectName: "colorBar"
            x: 52
            y: header.centred(height)
            width: 3
            height: 36
            radius: width / 2
            color: root.taskColor
        }

        PlainText {
            id: taskName
            objectName: "taskName"
            x: 65
            y: header.middleTop + Math.round((header.taskLineHeight - height) / 2)
            width: Math.max(0, Math.min(Math.ceil(implicitWidth), header.middleWidth - (billingMark.visible ? 23 : 6)))
            height: Math.ceil(implicitHeight)
            text: root.row.taskName
            color: Theme.primary
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VeltoPhIcon {
            id: billingMark
            objectName: "billingMark"
            x: taskName.x + taskName.width + 6
            y: header.middleTop + Math.round((header.taskLineHeight - height) / 2)
            visible: root.row.billingMark !== ""
            icon: "currency-circle-dollar"
            weight: VeltoIconWeight.Fill
            size: 11
            foreground: root.markColor
        }
        PlainText {
            id: clientProjectLine
            objectName: "clientProjectLine"
            x: 65
            y: header.middleTop + header.taskLineHeight + 2
            width: Math.max(0, header.middleWidth)
            height: Math.ceil(implicitHeight)
            visible: text !== ""
            text: root.row.clientProjectLine
            color: root.tertiary
            font.pixelSize: Theme.captionSize
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        PlainText {
            id: note
            objectName: "note"
            x: 65
            y: header.middleTop + header.taskLineHeight
               + (clientProjectLine.visible ? 2 + clientProjectLine.height : 0) + 2
            width: Math.max(0, header.middleWidth)
            height: Math.ceil(implicitHeight)
            visible: text !== ""
            text: root.row.note
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }

        PlainText {
            id: duration
            objectName: "duration"
            x: 65 + header.middleWidth + 8
            y: header.centred(height)
            width: Math.ceil(implicitWidth)
            height: Math.ceil(implicitHeight)
            text: root.row.durationText
            color: root.row.running ? legible.color : Theme.primary
            font.pixelSize: Theme.bodySize
            font.weight: root.row.running ? Font.Bold : Font.DemiBold
            font.family: root.row.running ? "monospace" : Qt.application.font.family
        }

        VeltoPhIcon {
            id: chevron
            objectName: "chevron"
            x: header.width - width
            y: header.centred(height)
            visible: root.row.offersToggleExpanded
            icon: "caret-right"
            weight: VeltoIconWeight.Bold
            size: 11
            foreground: root.tertiary
            rotation: root.row.expanded ? 90 : 0
            Accessible.ignored: true
            Behavior on rotation { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        }
    }

    // Made while the row is expanded only: a day of rows would otherwise each carry a hidden
    // timeline.
    Loader {
        id: expandedPaneSlot
        objectName: "expandedPaneSlot"
        x: 10
        y: header.y + header.height + 10
        width: root.width - 20
        active: root.row.expanded
        visible: active
        sourceComponent: ColumnLayout {
            objectName: "expandedPane"
            spacing: 0

            NumberAnimation on opacity { from: 0; to: 1; duration: 160 }

            Rectangle {
                color: root.withAlpha(Theme.primary, 0.1)
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                Layout.leftMargin: 55
            }

            Rectangle {
                id: picker
                objectName: "expansionPicker"
                visible: root.taskAssociations !== null
                radius: Theme.radius
                color: root.withAlpha(Theme.primary, 0.06)
                border.width: 1
                border.color: root.withAlpha(Theme.primary, 0.1)
                implicitHeight: 24
                Accessible.role: Accessible.PageTabList
                Accessible.name: qsTr("Ledger detail")
                Layout.maximumWidth: 360
                Layout.fillWidth: true
                Layout.leftMargin: 55
                Layout.rightMargin: 2
                Layout.topMargin: 10

                Row {
                    anchors.fill: parent
                    anchors.margins: 2
                    Repeater {
                        model: [
                            { tab: "activityTimeline", title: qsTr("Activity Timeline") },
                            { tab: "taskAssociations", title: qsTr("Task Associations") }
                        ]
                        delegate: AbstractButton {
                            id: segment
                            required property var modelData
                            readonly property bool selected: root.selectedExpansionTab === modelData.tab
                            objectName: modelData.tab + "Tab"
                            width: (picker.width - 4) / 2
                            height: picker.height - 4
                            Accessible.role: Accessible.PageTab
                            Accessible.name: modelData.title
                            background: Rectangle {
                                radius: Theme.smallRadius
                                color: segment.selected ? Theme.controlBackground : "transparent"
                                border.width: segment.selected ? 1 : 0
                                border.color: root.withAlpha(Theme.primary, 0.08)
                            }
                            leftPadding: 4
                            rightPadding: 4
                            contentItem: PlainText {
                                text: segment.modelData.title
                                // A narrow ledger leaves each segment under 100 points.
                                elide: Text.ElideRight
                                font.pixelSize: Theme.captionSize
                                font.weight: segment.selected ? Font.DemiBold : Font.Normal
                                color: segment.selected ? Theme.primary : Theme.secondary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            onClicked: root.selectedExpansionTab = modelData.tab
                        }
                    }
                }
            }

            Loader {
                objectName: "associationsPane"
                active: root.showsAssociations && root.row.expanded
                visible: active
                sourceComponent: root.taskAssociations
                Layout.fillWidth: true
                Layout.leftMargin: 55
                Layout.rightMargin: 2
                Layout.topMargin: 10
            }

            ActivityTimelineDetailView {
                objectName: "activityPane"
                visible: !root.showsAssociations && root.row.activityDetail.hasSummary
                detail: root.row.activityDetail
                Layout.fillWidth: true
                Layout.leftMargin: 55
                Layout.rightMargin: 2
                Layout.topMargin: 10
            }

            RowLayout {
                objectName: "noTimeline"
                visible: !root.showsAssociations && !root.row.activityDetail.hasSummary
                spacing: 8
                Layout.leftMargin: 55
                Layout.topMargin: 10
                VeltoPhIcon {
                    icon: "plugs-connected"
                    weight: VeltoIconWeight.Fill
                    size: 14
                    foreground: root.tertiary
                }
                PlainText {
                    text: qsTr("No app timeline captured")
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Medium
                }
            }
        }
    }

    TapHandler {
        // The expanded pane shares the row's context menu.
        acceptedButtons: Qt.RightButton
        onTapped: root.popupContextMenu(false)
    }

    Component {
        id: contextMenuComponent
        Menu {
            objectName: "contextMenu"
            MenuItem {
                objectName: "menuEditTask"
                text: qsTr("Edit Task")
                visible: root.menuHas("editTask")
                height: visible ? implicitHeight : 0
                onTriggered: root.row.trigger("editTask")
            }
            MenuItem {
                objectName: "menuEditEntry"
                text: qsTr("Edit Entry in Edit Mode")
                visible: root.menuHas("editEntry")
                height: visible ? implicitHeight : 0
                onTriggered: root.row.trigger("editEntry")
            }
            MenuSeparator {
                visible: root.row.menuItems.some(item => item.kind === "divider")
                height: visible ? implicitHeight : 0
            }
            MenuItem {
                objectName: "menuDelete"
                text: qsTr("Delete…")
                visible: root.menuHas("delete")
                height: visible ? implicitHeight : 0
                palette.windowText: Theme.red
                onTriggered: root.row.trigger("delete")
            }
        }
    }
}
