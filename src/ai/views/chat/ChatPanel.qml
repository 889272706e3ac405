import QtQuick
import Velto.Assistant
import QtQuick.Layouts
import Velto.Controls

// The assistant Nelo's floating card: a header, the conversation list when shown, and the
// thread of the active conversation. Made anew at each opening; the chat service lives on.
Item {
    id: root

    required property AssistantEnvironment environment
    // A question another screen handed over; empty when there is none.
    property string pendingPrompt: ""
    property var uiContext: ({})

    signal closeRequested()

    // Escape closes the panel from wherever its focus is, as its close button does.
    Keys.onEscapePressed: root.closeRequested()
    signal pendingPromptTaken()

    readonly property ChatPanelModel model: panelModel
    readonly property color orange: Theme.orangeLabel

    objectName: "chatPanel"
    implicitWidth: panelModel.panelWidth
    implicitHeight: panelModel.panelHeight
    width: implicitWidth
    height: implicitHeight
    Behavior on implicitWidth { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }

    ChatPanelModel {
        id: panelModel
        environment: root.environment
        uiContext: root.uiContext
        pendingPrompt: root.pendingPrompt
        onPendingPromptTaken: root.pendingPromptTaken()
    }

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.alpha(Theme.shadow, Theme.dark ? 0.5 : 0.18)
        cornerRadius: Theme.largeRadius
        blur: 24
        offsetY: 10
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: Theme.largeRadius
        color: Qt.alpha(Theme.dark ? Theme.cardBackground : Theme.window, 0.97)
        border.width: 1
        border.color: Qt.alpha(Theme.primary, Theme.dark ? 0.10 : 0.06)
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0

            RowLayout {
                objectName: "chatHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                spacing: 8

                ChatIconButton {
                    objectName: "historyToggle"
                    iconName: panelModel.historyVisible ? "sidebar" : "sidebar-simple"
                    iconSize: 12
                    toolTip: panelModel.historyVisible ? qsTr("Hide conversation history") : qsTr("Show conversation history")
                    onClicked: panelModel.toggleHistory()
                }
                PlainText {
                    text: qsTr("Nelo")
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                }
                PlainText {
                    text: qsTr("· your Velto data")
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                ChatIconButton {
                    objectName: "newChatButton"
                    iconName: "note-pencil"
                    iconSize: 12
                    toolTip: qsTr("New chat")
                    onClicked: panelModel.startNewChat()
                }
                ChatIconButton {
                    objectName: "closeButton"
                    iconName: "x"
                    iconSize: 11
                    toolTip: qsTr("Close")
                    onClicked: root.closeRequested()
                }
            }

            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator; opacity: 0.4 }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                ConversationListColumn {
                    objectName: "conversationList"
                    visible: panelModel.historyVisible
                    opacity: visible ? 1 : 0
                    Layout.preferredWidth: panelModel.historyColumnWidth
                    Layout.fillHeight: true
                    model: panelModel
                    Behavior on opacity { NumberAnimation { duration: 220 } }
                }
                Rectangle {
                    visible: panelModel.historyVisible
                    Layout.fillHeight: true
                    implicitWidth: 1
                    color: Theme.separator
                    opacity: 0.4
                }
                ChatThreadColumn {
                    objectName: "thread"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: panelModel
                    orange: root.orange
                }
            }
        }
    }
}
