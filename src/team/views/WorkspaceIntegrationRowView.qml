import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// One integration: logo tile, title and sentence, status badge, six facts and "Manage".
Item {
    id: row

    required property var modelData
    signal actionRequested(string action)

    objectName: "integrationRow-" + modelData.title
    implicitHeight: layout.implicitHeight + 28

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 14
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 48
            implicitHeight: 48
            radius: Theme.sheetRadius
            color: Qt.alpha(Theme.textOnColour, 0.9)
            border.width: 1
            border.color: Qt.alpha(Theme.primary, 0.08)
            IntegrationLogo {
                anchors.centerIn: parent
                kind: row.modelData.logo
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                // A column, not a layout: the sentence's height follows its wrapping at the
                // width the row gives (a layout keeps its one-line height and the facts overlap).
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        text: row.modelData.title
                        font.pixelSize: Theme.subheadlineSize
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        width: parent.width
                        text: row.modelData.subtitle
                        wrapMode: Text.WordWrap
                        color: Theme.secondary
                        font.pixelSize: Theme.calloutSize
                    }
                }
                Rectangle {
                    objectName: "statusBadge"
                    Layout.alignment: Qt.AlignTop
                    Layout.leftMargin: 10
                    readonly property color tone: Theme.labelTint(row.modelData.statusColor)
                    implicitWidth: badgeText.implicitWidth + 16
                    implicitHeight: badgeText.implicitHeight + 8
                    radius: height / 2
                    color: Qt.alpha(tone, 0.1)
                    PlainText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: row.modelData.statusText
                        color: parent.tone
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }
                }
            }
            // Six facts in a line, or lines of three or two when the row is narrow; a fact wraps
            // rather than lose its words.
            Grid {
                id: cells
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                columns: width < 300 ? 2 : (width < 620 ? 3 : 6)
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: row.modelData.columns
                    delegate: Column {
                        id: cell
                        required property var modelData
                        width: (cells.width - (cells.columns - 1) * cells.columnSpacing) / cells.columns
                        spacing: 2
                        PlainText {
                            width: cell.width
                            wrapMode: Text.Wrap
                            text: cell.modelData.label.toUpperCase()
                            color: Theme.tertiary
                            font.pixelSize: Theme.miniSize
                            font.weight: Font.Bold
                        }
                        PlainText {
                            width: cell.width
                            text: cell.modelData.value
                            wrapMode: Text.Wrap
                            color: Theme.secondary
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                UnavailableHint {
                    reason: row.modelData.disabledReason
                    Button {
                        objectName: "manageButton"
                        implicitWidth: 84
                        text: row.modelData.isLoading ? "" : row.modelData.actionTitle
                        enabled: !row.modelData.isDisabled
                        onClicked: row.actionRequested(row.modelData.action)
                        Spinner {
                            anchors.centerIn: parent
                            visible: row.modelData.isLoading
                            size: 12
                        }
                    }
                }
            }
        }
    }
}
