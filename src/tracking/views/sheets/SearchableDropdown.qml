import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sheets
import Velto.Controls

// A bordered trigger showing the choice, and under it, while the model is expanded, a panel with
// a filter field and the matching items. Keys go to the model, which answers whether it used them;
// the keyboard focus follows the model's focus field.
Item {
    id: root

    required property SearchableDropdownModel model
    readonly property bool triggerFocused: model.focus.field === model.triggerValue
    readonly property bool searchFocused: model.focus.field === model.searchValue
    readonly property color accent: HexColor.fromHex(AppAccentSetting.appAccentColorHex)
    readonly property color separator: Qt.alpha(Theme.primary, 0.18)

    implicitWidth: 240
    implicitHeight: trigger.implicitHeight
    z: model.isExpanded ? 1000 : 0

    function applyFocus() {
        if (triggerFocused)
            trigger.forceActiveFocus();
        else if (searchFocused && panel.opened)
            filterField.forceActiveFocus();
    }

    Connections {
        target: root.model.focus
        function onFieldChanged() { root.applyFocus() }
    }
    Connections {
        target: root.model
        function onStateChanged() {
            if (root.model.isExpanded && !panel.visible)
                panel.open();
            else if (!root.model.isExpanded && panel.visible)
                panel.close();
        }
    }
    Component.onCompleted: applyFocus()

    Rectangle {
        id: trigger
        objectName: root.model.title.toLowerCase() + "Trigger"
        width: parent.width
        implicitHeight: triggerRow.implicitHeight + 12
        radius: Theme.radius
        color: Theme.controlBackground
        border.color: root.model.isFocused ? root.accent : root.separator
        border.width: root.model.isFocused ? 1.5 : Theme.hairlineWidth
        onWidthChanged: root.model.triggerWidth = width
        Component.onCompleted: root.model.triggerWidth = width
        onActiveFocusChanged: if (activeFocus && !root.triggerFocused) root.model.focus.field = root.model.triggerValue
        Keys.onPressed: (event) => { event.accepted = root.model.triggerKey(event.key, event.modifiers, event.text) }

        TapHandler {
            onTapped: {
                root.model.focus.field = root.model.triggerValue;
                root.model.toggleExpanded();
            }
        }

        RowLayout {
            id: triggerRow
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 4

            Rectangle {
                objectName: "triggerItemIcon"
                visible: root.model.triggerIconHex.length > 0
                Layout.preferredWidth: 10
                Layout.preferredHeight: 10
                radius: width / 2
                color: HexColor.fromHex(root.model.triggerIconHex)
            }
            VeltoPhIcon {
                visible: root.model.triggerIconHex.length === 0
                icon: "caret-down"
                weight: VeltoIconWeight.Regular
                size: 16
                foreground: Theme.primary
            }
            PlainText {
                objectName: "triggerLabel"
                Layout.fillWidth: true
                text: root.model.triggerLabel
                textFormat: Text.PlainText
                font.pixelSize: Theme.calloutSize
                color: Theme.primary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            VeltoPhIcon {
                icon: root.model.isExpanded ? "caret-up" : "caret-down"
                weight: VeltoIconWeight.Regular
                size: 16
                foreground: Theme.secondary
            }
        }

        Popup {
            id: panel
            objectName: root.model.title.toLowerCase() + "Panel"
            y: trigger.height + 6
            width: root.model.panelWidth
            padding: 0
            focus: false
            closePolicy: Popup.CloseOnPressOutsideParent
            onOpened: root.applyFocus()
            onClosed: root.model.isExpanded = false

            background: Rectangle {
                radius: Theme.radius
                color: Theme.controlBackground
                border.color: root.separator
                border.width: Theme.hairlineWidth
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -2
                    radius: Theme.radius
                    color: Qt.alpha(Theme.shadow, 0.15)
                }
            }

            contentItem: ColumnLayout {
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 6

                    VeltoPhIcon {
                        icon: "magnifying-glass"
                        weight: VeltoIconWeight.Regular
                        size: 11
                        foreground: Theme.secondary
                    }
                    TextField {
                        id: filterField
                        objectName: root.model.title.toLowerCase() + "Filter"
                        Layout.fillWidth: true
                        placeholderText: "Filter…"
                        placeholderTextColor: Theme.secondary
                        color: Theme.primary
                        text: root.model.searchText
                        font.pixelSize: Theme.calloutSize
                        background: null
                        leftPadding: 0
                        onTextEdited: root.model.searchText = text
                        onActiveFocusChanged: if (activeFocus && !root.searchFocused) root.model.focus.field = root.model.searchValue
                        Keys.onPressed: (event) => { event.accepted = root.model.filterKey(event.key, event.modifiers) }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: root.separator
                }

                PlainText {
                    objectName: "noMatches"
                    visible: root.model.rows.length === 0
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    text: "No matches"
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }

                Flickable {
                    id: list
                    visible: root.model.rows.length > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(160, rowsColumn.implicitHeight)
                    Layout.bottomMargin: 4
                    clip: true
                    contentHeight: rowsColumn.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    Column {
                        id: rowsColumn
                        width: list.width

                        Repeater {
                            model: root.model.rows

                            delegate: Rectangle {
                                id: row
                                required property var modelData
                                objectName: "dropdownRow_" + modelData.title
                                width: rowsColumn.width
                                implicitHeight: rowContent.implicitHeight + 10
                                radius: Theme.smallRadius
                                color: modelData.highlighted
                                       ? Qt.alpha(root.accent, 0.12)
                                       : modelData.selected ? Qt.alpha(root.accent, 0.08)
                                                            : "transparent"

                                TapHandler { onTapped: root.model.selectItem(row.modelData.id) }

                                RowLayout {
                                    id: rowContent
                                    anchors.fill: parent
                                    anchors.leftMargin: 8
                                    anchors.rightMargin: 8
                                    anchors.topMargin: 5
                                    anchors.bottomMargin: 5
                                    spacing: 8

                                    Rectangle {
                                        visible: row.modelData.colorHex.length > 0
                                        Layout.preferredWidth: 10
                                        Layout.preferredHeight: 10
                                        radius: width / 2
                                        color: HexColor.fromHex(row.modelData.colorHex)
                                    }
                                    PlainText {
                                        Layout.fillWidth: true
                                        text: row.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.calloutSize
                                        color: row.modelData.selected ? root.accent : Theme.primary
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
