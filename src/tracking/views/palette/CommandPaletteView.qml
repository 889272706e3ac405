import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Palette
import Velto.Controls

// The palette: a search row, the list of entries and the key hints. Keys go to the model; rows
// are made as they scroll into view and the selection is kept in the middle of the list.
Item {
    id: root

    required property CommandPaletteModel model
    /// Off where the corners outside the rounding would show black (X11 without a compositor).
    property bool roundedCorners: true

    objectName: "commandPaletteView"
    implicitWidth: 520
    implicitHeight: 470

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    Rectangle {
        anchors.fill: parent
        radius: root.roundedCorners ? Theme.windowRadius : 0
        color: Theme.material
        border.width: 1
        border.color: Theme.separator
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        SearchField {
            id: search
            objectName: "paletteSearch"
            Layout.fillWidth: true
            implicitHeight: 44
            radius: Theme.panelRadius
            color: Theme.thinMaterial
            border.color: Qt.alpha(Theme.primary, Theme.dark ? 0.18 : 0.08)
            iconWeight: VeltoIconWeight.Duotone
            iconSize: 16
            iconColor: Qt.alpha(Theme.secondary, 0.58)
            font.pixelSize: Theme.titleSize
            placeholderText: root.model.searchPlaceholder
            clearsWithShortcut: true
            text: root.model.searchText
            isFocused: true
            keyHandlers: [keys]
            onTextChanged: if (text !== root.model.searchText) root.model.searchText = text
            onIsFocusedChanged: root.model.searchFieldFocused = isFocused
            onCleared: root.model.clearSearchText()

            // The palette's keys, before the field sees them.
            Item {
                id: keys
                Keys.onPressed: event => {
                    switch (event.key) {
                    case Qt.Key_Down:
                        if (!event.isAutoRepeat)
                            root.model.moveSelection(1);
                        break;
                    case Qt.Key_Up:
                        if (!event.isAutoRepeat)
                            root.model.moveSelection(-1);
                        break;
                    case Qt.Key_Return:
                    case Qt.Key_Enter:
                        root.model.activateSelectedEntry();
                        break;
                    case Qt.Key_Tab:
                        root.model.handleTab();
                        break;
                    case Qt.Key_Escape:
                        root.model.handleEscape();
                        break;
                    default:
                        return;
                    }
                    event.accepted = true;
                }
            }
            Connections {
                target: root.model
                function onSearchFieldFocusedChanged() {
                    search.isFocused = root.model.searchFieldFocused;
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.panelRadius
            color: Theme.listFill
            clip: true

            ListView {
                id: list
                objectName: "paletteList"
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                visible: root.model.hasSelectableEntries
                model: root.model.entries
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: Loader {
                    id: rowLoader
                    required property int index
                    required property string entryId
                    required property string rowStyle
                    required property string title
                    required property string subtitle
                    required property string icon
                    required property string tint
                    required property bool isSelected
                    required property bool isDefault
                    required property string elapsedText
                    required property bool dotBright

                    objectName: "paletteRow:" + entryId
                    width: ListView.view.width
                    sourceComponent: rowStyle === "section" ? sectionRow
                                     : rowStyle === "navigation" ? navigationRow
                                     : rowStyle === "running" ? runningRow : resultRow

                    Component {
                        id: sectionRow
                        CommandPaletteSectionHeader {
                            title: rowLoader.title
                        }
                    }
                    Component {
                        id: navigationRow
                        CommandPaletteNavigationRow {
                            title: rowLoader.title
                            // A reused row may briefly carry another style's empty icon.
                            icon: rowLoader.icon || "circle"
                            isSelected: rowLoader.isSelected
                            isDefault: rowLoader.isDefault
                            onActivated: root.model.activateRow(rowLoader.index)
                        }
                    }
                    Component {
                        id: resultRow
                        CommandPaletteSearchResultRow {
                            title: rowLoader.title
                            subtitle: rowLoader.subtitle
                            // A reused row may briefly carry another style's empty icon.
                            icon: rowLoader.icon || "circle"
                            tint: rowLoader.tint
                            isSelected: rowLoader.isSelected
                            onActivated: root.model.activateRow(rowLoader.index)
                        }
                    }
                    Component {
                        id: runningRow
                        CommandPaletteRunningTaskRow {
                            title: rowLoader.title
                            subtitle: rowLoader.subtitle
                            tint: rowLoader.tint
                            elapsedText: rowLoader.elapsedText
                            dotBright: rowLoader.dotBright
                            isSelected: rowLoader.isSelected
                            onActivated: root.model.activateRow(rowLoader.index)
                        }
                    }
                }

                NumberAnimation {
                    id: scrollAnimation
                    target: list
                    property: "contentY"
                    duration: 120
                    easing.type: Easing.OutQuad
                }
                function centreSelection() {
                    const row = root.model.selectedRow;
                    if (row < 0)
                        return;
                    const from = contentY;
                    positionViewAtIndex(row, ListView.Center);
                    const to = contentY;
                    if (from === to)
                        return;
                    contentY = from;
                    scrollAnimation.stop();
                    scrollAnimation.from = from;
                    scrollAnimation.to = to;
                    scrollAnimation.start();
                }
                Connections {
                    target: root.model
                    function onSelectionChanged() { list.centreSelection(); }
                }
            }

            PlainText {
                objectName: "paletteEmptyState"
                anchors.left: parent.left
                anchors.right: parent.right
                y: 24
                visible: !root.model.hasSelectableEntries
                text: root.model.emptyStateMessage
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.bodySize
                color: Theme.tertiary
            }
        }

        CommandPaletteKeyHintBar {
            Layout.fillWidth: true
            tabActionTitle: root.model.tabActionTitle
            escapeHint: root.model.escapeHint
        }
    }
}
