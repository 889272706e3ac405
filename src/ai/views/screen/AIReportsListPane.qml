import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// The left pane from the top: the offline banner, search and the filter menu, the active filter
// chips, the rate-limit banner, this month's usage, the list (or its skeleton or empty states),
// the running generation (or how the last one failed) and the reports waiting for upload.
ColumnLayout {
    id: root

    required property AIReportsScreenModel model

    spacing: 0

    AIReportsOfflineBanner {
        Layout.fillWidth: true
        visible: root.model.isOffline
        model: root.model
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: searchRow.implicitHeight + 16
        color: Theme.window
        RowLayout {
            id: searchRow
            x: 12
            y: 8
            width: parent.width - 24
            spacing: 8
            SearchField {
                id: search
                objectName: "reportSearch"
                Layout.fillWidth: true
                placeholderText: "Search reports"
                field.Accessible.name: "Search reports"
                field.Accessible.description: "Search report titles, summaries, and content"
                onTextChanged: root.model.searchText = text
                Connections {
                    target: root.model
                    function onFiltersChanged() {
                        if (search.text !== root.model.searchText)
                            search.text = root.model.searchText;
                    }
                }
            }
            Button {
                id: funnel
                objectName: "filterMenuButton"
                flat: true
                iconName: "funnel"
                Accessible.name: "Filter and sort options"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Filter by report type or change sort order"
                onClicked: filterMenu.popup(funnel, 0, funnel.height + 4)
                Keys.onReturnPressed: clicked()
                Menu {
                    id: filterMenu
                    objectName: "filterMenu"
                    MenuItem { text: "All Types"; onTriggered: root.model.filterType = "" }
                    MenuSeparator {}
                    MenuItem { text: "Workspace Reports"; onTriggered: root.model.filterType = "workspace" }
                    MenuItem { text: "My Reports"; onTriggered: root.model.filterType = "user" }
                    MenuSeparator {}
                    MenuItem { text: "Newest First"; onTriggered: root.model.sortOrder = "Newest First" }
                    MenuItem { text: "Oldest First"; onTriggered: root.model.sortOrder = "Oldest First" }
                }
            }
        }
    }

    AIReportsFilterChips {
        Layout.fillWidth: true
        visible: root.model.hasActiveFilters
        model: root.model
    }

    AIReportsRateLimitBanner {
        Layout.fillWidth: true
        visible: root.model.status.isRateLimited
        status: root.model.status
    }

    AIReportsUsageBar {
        Layout.fillWidth: true
        visible: root.model.status.monthlyCount >= 1
        status: root.model.status
    }

    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.separator }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        AIReportsSkeleton {
            anchors.fill: parent
            visible: root.model.listState === "loading"
        }
        AIReportsList {
            id: list
            anchors.fill: parent
            visible: root.model.listState === "list"
            screen: root.model
        }
        AIReportsEmptyState {
            anchors.fill: parent
            visible: root.model.listState === "empty"
            model: root.model
        }
        AIReportsNoMatch {
            anchors.fill: parent
            visible: root.model.listState === "noMatch"
            model: root.model
        }
    }

    AIReportsProgressBlock {
        Layout.fillWidth: true
        visible: root.model.status.showProgress
        model: root.model
    }

    AIReportsGenerationFailure {
        Layout.fillWidth: true
        visible: !root.model.status.showProgress && root.model.generationFailureText.length > 0
        model: root.model
    }

    AIReportsPendingBar {
        Layout.fillWidth: true
        visible: root.model.status.pendingSyncCount > 0
        model: root.model
    }
}
