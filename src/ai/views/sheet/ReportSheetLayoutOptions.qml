import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.ReportSheet

// The "Report Layout" cards (one chosen at a time, with a hint while a focused layout lacks its
// client or project) and the "Options" box of three switches tinted green.
ColumnLayout {
    id: root

    required property ReportGenerationSheetModel model

    spacing: 20

    readonly property var styles: [
        { raw: "balanced", icon: "squares-four", title: "Full Portfolio", description: "Broad overview across clients, including allocation analysis." },
        { raw: "clientFocused", icon: "building-office", title: "Client Deep-Dive", description: "Focused narrative and day-by-day trend for one selected client." },
        { raw: "projectFocused", icon: "folder", title: "Project Execution", description: "Execution-focused narrative and trend analysis for one selected project." }
    ]
    readonly property color styleIconColor: HexColor.legibleColorForHex(Theme.accentHex,
                                                                        Theme.dark ? HexColor.Dark : HexColor.Light)

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        ReportSheetSectionTitle { text: "Report Layout" }
        Repeater {
            model: root.styles
            delegate: ReportSheetPressable {
                id: card
                required property var modelData
                readonly property bool selected: root.model.presentationStyle === modelData.raw
                objectName: "layoutCard-" + modelData.raw
                Layout.fillWidth: true
                text: modelData.title
                help: modelData.description
                implicitHeight: cardRow.implicitHeight + 20
                onClicked: root.model.selectPresentationStyle(modelData.raw)
                background: Rectangle {
                    radius: Theme.rowRadius
                    color: card.selected ? Qt.alpha(Theme.accent, 0.1) : Theme.controlBackground
                    border.width: card.selected ? 1.5 : Theme.hairlineWidth
                    border.color: card.selected ? Theme.accent : Theme.separator
                }
                contentItem: Item {
                    RowLayout {
                        id: cardRow
                        x: 10
                        width: card.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Item {
                            implicitWidth: 18
                            implicitHeight: 13
                            VeltoPhIcon { anchors.centerIn: parent; icon: card.modelData.icon; weight: VeltoIconWeight.Bold; size: 13; foreground: root.styleIconColor }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText {
                                Layout.fillWidth: true
                                text: card.modelData.title
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.calloutSize
                                font.weight: Font.Medium
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: card.modelData.description
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: Theme.secondary
                                font.pixelSize: Theme.captionSize
                            }
                        }
                        Item { implicitWidth: 8 }
                        VeltoPhIcon {
                            icon: card.selected ? "check-circle" : "circle"
                            weight: card.selected ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
                            size: 14
                            foreground: card.selected ? Theme.accent : Qt.alpha(Theme.secondary, 0.7)
                        }
                    }
                }
            }
        }
        PlainText {
            objectName: "layoutHint"
            visible: root.model.layoutHint.length > 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.model.layoutHint
            color: Theme.orange
            font.pixelSize: Theme.captionSize
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        ReportSheetSectionTitle { text: "Options" }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: options.implicitHeight + 24
            radius: Theme.rowRadius
            color: Theme.controlBackground
            ColumnLayout {
                id: options
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                Repeater {
                    model: [
                        { key: "deepAnalysis", title: "Deep Analysis", help: "Include detailed pattern recognition and specific examples from your time entries" },
                        { key: "privacyMode", title: "Privacy Mode", help: "Exclude time entry descriptions from AI analysis — only durations and project data are used" },
                        { key: "hideFinancials", title: "Hide Financial Data", help: "Remove rates, revenue, and billing figures from the AI analysis" }
                    ]
                    delegate: RowLayout {
                        id: option
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText { Layout.fillWidth: true; text: option.modelData.title; font.pixelSize: Theme.calloutSize }
                            PlainText {
                                Layout.fillWidth: true
                                text: option.modelData.help
                                wrapMode: Text.Wrap
                                color: Theme.secondary
                                font.pixelSize: Theme.captionSize
                            }
                        }
                        Switch {
                            objectName: "optionSwitch-" + option.modelData.key
                            tint: Theme.green
                            checked: root.model[option.modelData.key]
                            onToggled: root.model[option.modelData.key] = checked
                            Accessible.name: option.modelData.title
                            Keys.onReturnPressed: { toggle(); toggled(); }
                            Keys.onEnterPressed: { toggle(); toggled(); }
                        }
                    }
                }
            }
        }
    }
}
