import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Sidebar
import Velto.Controls

// The entries that wait for upload, with their attempts and last errors, what else waits by kind,
// and the retry, copy and report actions. Open while the model says so; closing it tells the model.
Popup {
    id: popover

    required property SyncAttentionModel model
    required property color amber
    readonly property color secondaryText: Qt.alpha(palette.windowText, 0.62)

    objectName: "syncIssuesPopover"
    width: 420
    padding: 16
    focus: true
    visible: model.isSyncIssuesPresented
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onClosed: model.isSyncIssuesPresented = false
    onOpened: retryButton.forceActiveFocus()

    background: Rectangle {
        radius: Theme.cardRadius
        color: Qt.tint(popover.palette.window, Qt.alpha(popover.palette.windowText, 0.04))
        border.width: 1
        border.color: Qt.alpha(popover.palette.windowText, 0.14)
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            VeltoPhIcon {
                Layout.alignment: Qt.AlignTop
                icon: "warning"
                weight: VeltoIconWeight.Fill
                size: 22
                foreground: popover.amber
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                PlainText {
                    text: "Sync needs attention"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: popover.palette.windowText
                }

                PlainText {
                    Layout.fillWidth: true
                    text: popover.model.keepText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.captionSize
                    color: popover.secondaryText
                }
            }
        }

        SidebarDivider {}

        ScrollView {
            id: issueScroll
            objectName: "syncIssueList"
            // Only other kinds waiting: no empty list above them.
            visible: popover.model.issues.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(220, issueColumn.implicitHeight)
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                id: issueColumn
                width: issueScroll.availableWidth
                spacing: 8

                Repeater {
                    model: popover.model.issues

                    delegate: Rectangle {
                        id: issueRow

                        required property var modelData

                        objectName: "syncIssueRow"
                        Layout.fillWidth: true
                        implicitHeight: issueContent.implicitHeight + 16
                        radius: Theme.rowRadius
                        color: Qt.tint(popover.palette.window, Qt.alpha(popover.palette.windowText, 0.09))

                        ColumnLayout {
                            id: issueContent
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 4

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8

                                PlainText {
                                    Layout.fillWidth: true
                                    text: issueRow.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Theme.calloutSize
                                    font.weight: Font.DemiBold
                                    color: popover.palette.windowText
                                }

                                PlainText {
                                    objectName: "syncIssueAttempts"
                                    visible: text.length > 0
                                    Layout.leftMargin: 8
                                    text: issueRow.modelData.attemptsText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.footnoteSize
                                    font.weight: Font.Medium
                                    color: popover.secondaryText
                                }
                            }

                            PlainText {
                                Layout.fillWidth: true
                                text: issueRow.modelData.timeRange
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.captionSize
                                color: popover.secondaryText
                            }

                            PlainText {
                                objectName: "syncIssueError"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: issueRow.modelData.errorText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                font.pixelSize: Theme.captionSize
                                color: popover.secondaryText
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "syncWaitingKinds"
            Layout.fillWidth: true
            visible: popover.model.waitingKinds.length > 0
            spacing: 4

            PlainText {
                text: "Waiting to sync"
                textFormat: Text.PlainText
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: popover.secondaryText
            }

            Repeater {
                model: popover.model.waitingKinds

                delegate: RowLayout {
                    id: kindRow

                    required property var modelData

                    objectName: "syncWaitingKind"
                    Layout.fillWidth: true
                    spacing: 8

                    PlainText {
                        Layout.fillWidth: true
                        text: kindRow.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.calloutSize
                        color: popover.palette.windowText
                    }

                    PlainText {
                        text: kindRow.modelData.count
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.DemiBold
                        color: popover.palette.windowText
                    }
                }
            }
        }

        SidebarDivider {}

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                id: retryButton
                objectName: "retrySyncButton"
                enabled: !popover.model.isRetryingSync
                Accessible.name: "Retry sync"
                onClicked: popover.model.retryPendingSync()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: Item {
                    implicitWidth: retryLabel.implicitWidth
                    implicitHeight: retryLabel.implicitHeight

                    VeltoLabel {
                        id: retryLabel
                        anchors.centerIn: parent
                        visible: !popover.model.isRetryingSync
                        title: "Retry sync"
                        icon: "arrow-clockwise"
                        weight: VeltoIconWeight.Regular
                        size: 16
                        font.pixelSize: Theme.calloutSize
                    }

                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: popover.model.isRetryingSync
                        running: visible
                        implicitWidth: 16
                        implicitHeight: 16
                    }
                }
            }

            Button {
                objectName: "copySyncDebugInfoButton"
                Accessible.name: popover.model.didCopySyncDebugInfo ? "Copied" : "Copy debug info"
                onClicked: popover.model.copySyncDebugInfo()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: VeltoLabel {
                    objectName: "copyLabel"
                    title: popover.model.didCopySyncDebugInfo ? "Copied" : "Copy debug info"
                    icon: popover.model.didCopySyncDebugInfo ? "check" : "copy"
                    weight: VeltoIconWeight.Regular
                    size: 16
                    font.pixelSize: Theme.calloutSize
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "sendSyncIssueButton"
                Accessible.name: "Send issue"
                onClicked: popover.model.sendSyncIssue()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: VeltoLabel {
                    title: "Send issue"
                    icon: "paper-plane-tilt"
                    weight: VeltoIconWeight.Regular
                    size: 16
                    font.pixelSize: Theme.calloutSize
                }
            }
        }
    }
}
