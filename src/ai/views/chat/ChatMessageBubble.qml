import QtQuick
import Velto.Assistant
import QtQuick.Layouts
import Velto.Controls

// One message: a question on the right, an answer on the left (name, text, screens it
// mentions, the card of its tool call), or the refusal card.
Item {
    id: root

    required property string messageId
    required property string form
    required property string text
    required property string richText
    required property bool isStreaming
    required property string timeText
    required property var destinations
    required property var card
    required property ChatPanelModel panel
    required property color orange

    readonly property bool hovering: hover.hovered
    implicitHeight: loader.implicitHeight

    HoverHandler { id: hover }

    Loader {
        id: loader
        width: parent.width
        sourceComponent: root.form === "refusal" ? refusal : (root.form === "user" ? question : answer)
    }

    Component {
        id: refusal
        ChatScopeRefusalCard {
            objectName: "refusalCard"
            width: root.width
            content: root.text
            orange: root.orange
        }
    }

    Component {
        id: question
        Item {
            width: root.width
            // The time shows in the gap below the row, so the rows do not move when it appears.
            implicitHeight: bubble.height
            Rectangle {
                id: bubble
                objectName: "questionBubble"
                anchors.right: parent.right
                width: Math.ceil(Math.min(questionText.implicitWidth + 24, root.width - 40))
                height: Math.ceil(questionText.height + 18)
                radius: Theme.panelRadius
                color: Qt.alpha(Theme.controlBackground, Theme.dark ? 0.9 : 0.7)
                border.width: 1
                border.color: Qt.alpha(Theme.primary, Theme.dark ? 0.14 : 0.1)
                TextEdit {
                    id: questionText
                    x: 12
                    y: 9
                    width: bubble.width - 24
                    text: root.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: Theme.primary
                    selectionColor: Theme.selection
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                }
            }
            PlainText {
                id: questionTime
                anchors.right: parent.right
                anchors.top: bubble.bottom
                anchors.topMargin: 3
                text: root.timeText
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
                opacity: root.hovering ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
        }
    }

    Component {
        id: answer
        Item {
            width: root.width
            implicitHeight: answerColumn.implicitHeight
            ColumnLayout {
                id: answerColumn
                width: root.width
                spacing: 6
                PlainText {
                    text: qsTr("Nelo")
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                }
                TextEdit {
                    objectName: "answerText"
                    visible: root.text.length > 0
                    Layout.fillWidth: true
                    // Streaming text is shown as written; a finished answer is our own rich text
                    // built from escaped content, links opened only through the panel.
                    text: root.isStreaming ? root.text : root.richText
                    textFormat: root.isStreaming ? TextEdit.PlainText : TextEdit.RichText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: Theme.primary
                    selectionColor: Theme.selection
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    onLinkActivated: link => root.panel.openLink(link)
                    HoverHandler { cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor }
                }
                BouncingDots {
                    objectName: "typingDots"
                    visible: root.text.length === 0 && root.isStreaming
                    Layout.topMargin: 2
                }
                NeloDestinationChips {
                    objectName: "destinationChips"
                    visible: !root.isStreaming && root.destinations.length > 0
                    Layout.topMargin: 2
                    destinations: root.destinations
                    onOpen: raw => root.panel.openDestination(raw)
                }
                ChatActionCard {
                    objectName: "actionCard"
                    visible: root.card.kind !== undefined
                    Layout.topMargin: 2
                    Layout.fillWidth: true
                    card: root.card
                    orange: root.orange
                    onPressed: root.panel.openReportForm(root.messageId)
                }
            }
            PlainText {
                anchors.top: answerColumn.bottom
                anchors.topMargin: 2
                text: root.timeText
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
                opacity: root.hovering ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
        }
    }
}
