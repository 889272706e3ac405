import QtQuick
import Velto.Assistant
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The question field (one to five lines) and the send button. Return and Ctrl+Return send;
// Shift+Return starts a new line.
Item {
    id: root

    required property ChatPanelModel model

    implicitHeight: row.implicitHeight + 20

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            implicitHeight: Math.min(field.implicitHeight, fieldMetrics.height * 5 + 6) + 18
            radius: Theme.sheetRadius
            color: Qt.alpha(Theme.primary, 0.06)
            border.width: Theme.hairlineWidth
            border.color: Qt.alpha(Theme.primary, field.activeFocus ? 0.22 : 0.1)

            FontMetrics { id: fieldMetrics; font: field.font }

            Flickable {
                id: flick
                x: 12
                y: 9
                width: parent.width - 24
                height: parent.height - 18
                contentHeight: field.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                TextEdit {
                    id: field
                    objectName: "questionField"
                    width: flick.width
                    focus: true
                    text: root.model.inputText
                    onTextChanged: root.model.inputText = text
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: Theme.primary
                    selectionColor: Theme.selection
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    activeFocusOnTab: true
                    Accessible.name: qsTr("Ask about your time…")
                    // Tab moves on rather than typing a tab into the question.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Keys.onReturnPressed: event => field.send(event)
                    Keys.onEnterPressed: event => field.send(event)
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                            flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height;
                        else if (cursorRectangle.y < flick.contentY)
                            flick.contentY = cursorRectangle.y;
                    }

                    function send(event) {
                        if (event.modifiers & Qt.ShiftModifier) {
                            event.accepted = false;
                            return;
                        }
                        root.model.send();
                    }

                    PlainText {
                        visible: field.text.length === 0
                        text: qsTr("Ask about your time…")
                        font.pixelSize: Theme.bodySize
                        color: Theme.tertiary
                    }
                }
            }
        }

        AbstractButton {
            id: sendButton
            objectName: "sendButton"
            Layout.alignment: Qt.AlignBottom
            Layout.bottomMargin: 5
            implicitWidth: 24
            implicitHeight: 24
            enabled: root.model.canSend
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr("Send")
            onClicked: root.model.send()
            background: FocusRing { visible: sendButton.visualFocus; controlRadius: Theme.sheetRadius; anchors.margins: -2 }
            contentItem: VeltoPhIcon {
                icon: "arrow-circle-up"
                weight: VeltoIconWeight.Fill
                size: 24
                foreground: sendButton.enabled ? Qt.alpha(Theme.primary, 0.78) : Qt.alpha(Theme.secondary, 0.45)
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+Return"
        enabled: root.model.canSend
        onActivated: root.model.send()
    }
}
