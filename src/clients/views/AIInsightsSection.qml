import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// The client's AI insight: loading, the text (a click copies it), or the failure with retry. The
// text is shown exactly as received, never read as markup.
ColumnLayout {
    id: section

    required property string insightState
    required property string insightText
    /// The text was written before the client's figures changed.
    property bool insightOutdated: false
    signal retry()
    signal refresh()
    signal copy(string text)

    objectName: "aiInsightsSection"
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        SettingsSectionHeader { title: qsTr("AI Insights") }
        Item { Layout.fillWidth: true }
        AbstractButton {
            objectName: "refreshInsightsButton"
            visible: section.insightState === "loaded"
            implicitWidth: 20
            implicitHeight: 20
            activeFocusOnTab: true
            hoverEnabled: true
            Accessible.name: qsTr("Refresh AI Insights")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Refresh AI Insights")
            onClicked: section.refresh()
            contentItem: VeltoPhIcon {
                icon: "arrow-clockwise"
                weight: VeltoIconWeight.Regular
                size: 11
                foreground: Theme.secondary
            }
            background: FocusRing { visible: parent.visualFocus; controlRadius: Theme.smallRadius }
        }
    }

    AbstractButton {
        id: card
        objectName: section.insightState === "error" ? "insightsErrorCard" : "insightsCard"
        visible: section.insightState !== "idle"
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 28
        enabled: section.insightState === "loaded" || section.insightState === "error"
        activeFocusOnTab: enabled
        hoverEnabled: true
        ToolTip.visible: hovered && section.insightState === "loaded"
        ToolTip.delay: 600
        ToolTip.text: qsTr("Click to copy insight to clipboard")
        onClicked: section.insightState === "error" ? section.retry() : section.copy(section.insightText)

        background: Rectangle {
            radius: Theme.rowRadius
            color: Theme.cardBackground
            border.width: 1
            border.color: ChartStyle.separator(0.6)
            FocusRing { visible: card.visualFocus; controlRadius: Theme.rowRadius }
        }
        contentItem: Item {
            implicitHeight: content.implicitHeight
            ColumnLayout {
                id: content
                x: 14
                y: 14
                width: card.width - 28
                spacing: 0

                // Loaded: the badge over the text.
                RowLayout {
                    visible: section.insightState === "loaded"
                    Layout.bottomMargin: 6
                    spacing: 6
                    VeltoPhIcon {
                        icon: "sparkle"
                        weight: VeltoIconWeight.Regular
                        size: 11
                        foreground: Qt.alpha(Theme.purple, 0.7)
                    }
                    PlainText {
                        text: qsTr("AI-Generated")
                        font.pixelSize: Theme.footnoteSize
                        font.weight: Font.Medium
                        color: Theme.tertiary
                    }
                }
                PlainText {
                    objectName: "insightText"
                    visible: section.insightState === "loaded"
                    Layout.fillWidth: true
                    text: section.insightText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodySize
                }
                PlainText {
                    objectName: "insightOutdated"
                    visible: section.insightState === "loaded" && section.insightOutdated
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: qsTr("Written before this client's latest changes. Refresh for a current view.")
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.captionSize
                    color: Theme.orange
                }

                // Error: what went wrong and how to try again.
                RowLayout {
                    visible: section.insightState === "error"
                    Layout.fillWidth: true
                    spacing: 8
                    VeltoPhIcon {
                        icon: "warning"
                        weight: VeltoIconWeight.Regular
                        size: 12
                        foreground: Theme.orange
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        PlainText {
                            objectName: "insightError"
                            Layout.fillWidth: true
                            text: section.insightText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.bodySize
                            color: Theme.secondary
                        }
                        PlainText {
                            text: qsTr("Tap to retry")
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.Medium
                            color: Theme.secondary
                        }
                    }
                }

                // Loading.
                RowLayout {
                    visible: section.insightState === "loading"
                    spacing: 10
                    BusyIndicator {
                        objectName: "insightsSpinner"
                        running: section.insightState === "loading"
                        implicitWidth: 16
                        implicitHeight: 16
                    }
                    PlainText {
                        text: qsTr("Generating insights…")
                        font.pixelSize: Theme.bodySize
                        color: Theme.secondary
                    }
                }
            }
        }
    }
}
