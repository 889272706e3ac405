import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.WorkManagement

// The inbox card: counts, freshness and new items; the provider chips; search; the Linear scope
// and the fallback project; how projects are chosen.
ColumnLayout {
    id: card

    required property ExternalWorkPanelModel panel

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            PlainText {
                text: "Work inbox"
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
            }
            RowLayout {
                spacing: 8
                PlainText {
                    objectName: "countsText"
                    text: card.panel.countsText
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
                PlainText {
                    text: "•"
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
                PlainText {
                    objectName: "syncText"
                    text: card.panel.syncText
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
                ExternalWorkBadge {
                    objectName: "newBadge"
                    visible: card.panel.newItemCount > 0
                    text: card.panel.newItemCount + " new"
                    tone: Theme.greenLabel
                }
            }
        }
        Row {
            Layout.alignment: Qt.AlignVCenter
            spacing: 6
            Repeater {
                model: [{ key: "all", title: "All" }, { key: "linear", title: "Linear" },
                        { key: "asana", title: "Asana" }, { key: "unmapped", title: "Unmapped" }]
                delegate: ExternalWorkFilterChip {
                    required property var modelData
                    objectName: "chip-" + modelData.key
                    title: modelData.title
                    selected: card.panel.filter === modelData.key
                    onClicked: card.panel.filter = modelData.key
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SearchField {
            id: search
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            placeholderText: "Search tasks, issue IDs, projects, or statuses"
            iconWeight: VeltoIconWeight.Duotone
            text: card.panel.searchText
            onTextChanged: card.panel.searchText = text
        }
        ColumnLayout {
            spacing: 4
            PlainText {
                text: "Linear scope"
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
            }
            ComboBox {
                id: scopePicker
                objectName: "linearScopePicker"
                Layout.preferredWidth: 230
                textRole: "label"
                valueRole: "value"
                model: card.panel.linearScopeOptions
                enabled: card.panel.linearScopeEnabled
                Accessible.name: "Linear scope"
                currentIndex: Math.max(0, indexOfValue(card.panel.selectedLinearProjectId))
                onActivated: card.panel.selectedLinearProjectId = currentValue
            }
        }
        ColumnLayout {
            spacing: 4
            PlainText {
                text: "Fallback Velto project"
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
            }
            ComboBox {
                objectName: "fallbackPicker"
                Layout.preferredWidth: 230
                textRole: "label"
                valueRole: "value"
                model: card.panel.fallbackOptions
                enabled: card.panel.fallbackEnabled
                Accessible.name: "Fallback Velto project"
                currentIndex: Math.max(0, indexOfValue(card.panel.selectedFallbackProjectId))
                onActivated: card.panel.selectedFallbackProjectId = currentValue
            }
        }
    }

    PlainText {
        Layout.fillWidth: true
        text: "Saved maps and confident name matches preselect a Velto project; otherwise Velto asks before importing."
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
        wrapMode: Text.Wrap
    }
}
