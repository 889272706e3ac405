import QtQuick
import Velto.Assistant
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The thread: the error strip, then the messages (or the welcome with its suggestions), then
// the input bar. The list follows the newest message.
Item {
    id: root

    required property ChatPanelModel model
    required property color orange
    readonly property AIChatService service: model.service

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ChatErrorBanner {
            objectName: "errorBanner"
            visible: root.service !== null && root.service.errorMessage.length > 0
            Layout.fillWidth: true
            error: root.service ? root.service.errorMessage : ""
            orange: root.orange
            onDismiss: root.model.dismissError()
        }

        ChatEmptyState {
            objectName: "emptyState"
            visible: root.model.showEmptyState
            Layout.fillWidth: true
            Layout.fillHeight: true
            suggestions: root.model.suggestions
            onSuggestion: text => root.model.chooseSuggestion(text)
        }

        ListView {
            id: list
            objectName: "messageList"
            visible: !root.model.showEmptyState
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.model.messages
            spacing: 14
            topMargin: 12
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: ChatMessageBubble {
                width: list.width - 28
                x: 14
                panel: root.model
                orange: root.orange
            }

            // The first filling is not a change: the list opens at the top.
            property bool settled: false
            Component.onCompleted: settled = true
            onCountChanged: {
                if (settled && count > 0)
                    settleTimer.restart();
            }
            // Once the new rows are laid out (a finished answer grows when its text is set).
            Timer {
                id: settleTimer
                interval: 30
                onTriggered: list.glideToEnd()
            }
            function glideToEnd() {
                const from = contentY;
                positionViewAtEnd();
                const to = contentY;
                if (from === to)
                    return;
                contentY = from;
                scrollAnimation.from = from;
                scrollAnimation.to = to;
                scrollAnimation.restart();
            }
            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
                duration: 180
                easing.type: Easing.OutQuad
            }
            Connections {
                target: root.service
                function onStreamingContentChanged() {
                    if (list.count > 0)
                        list.positionViewAtEnd();
                }
                function onIsStreamingChanged() {
                    if (list.count > 0 && !root.service.isStreaming)
                        settleTimer.restart();
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator; opacity: 0.4 }

        ChatInputBar {
            objectName: "inputBar"
            Layout.fillWidth: true
            model: root.model
        }
    }
}
