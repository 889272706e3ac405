import QtQuick
import Velto.Assistant
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The stored conversations of the signed-in person, newest first, under Today, Yesterday and
// Earlier, below a New chat row.
Item {
    id: root

    required property ChatPanelModel model

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AbstractButton {
            id: newChat
            objectName: "listNewChat"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 10
            Layout.bottomMargin: 8
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr("New chat")
            onClicked: root.model.startNewChat()
            background: Rectangle {
                radius: Theme.rowRadius
                color: Qt.alpha(Theme.controlBackground, 0.55)
                border.width: Theme.dark ? 0 : Theme.hairlineWidth
                border.color: Theme.separator
                FocusRing { visible: newChat.visualFocus; controlRadius: Theme.rowRadius }
            }
            contentItem: RowLayout {
                spacing: 6
                VeltoPhIcon {
                    Layout.leftMargin: 10
                    icon: "plus-circle"
                    weight: VeltoIconWeight.Fill
                    size: 12
                    foreground: Theme.primary
                }
                PlainText {
                    text: qsTr("New chat")
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.Medium
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                }
                Item { Layout.fillWidth: true }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                width: parent.width
                spacing: 4
                leftPadding: 6
                rightPadding: 6
                bottomPadding: 12

                Repeater {
                    model: root.model.conversationGroups
                    delegate: Column {
                        id: group
                        required property var modelData
                        width: parent.width - 12
                        spacing: 4

                        PlainText {
                            objectName: "groupHeader"
                            text: group.modelData.header
                            font.pixelSize: Theme.footnoteSize
                            font.weight: Font.DemiBold
                            color: Theme.secondary
                            leftPadding: 8
                            rightPadding: 8
                            topPadding: 10
                            bottomPadding: 2
                        }
                        Repeater {
                            model: group.modelData.rows
                            delegate: AbstractButton {
                                id: row
                                required property var modelData
                                objectName: "conversationRow"
                                width: group.width
                                focusPolicy: Qt.StrongFocus
                                Accessible.name: modelData.title
                                onClicked: root.model.selectConversation(modelData.id)
                                background: Rectangle {
                                    radius: Theme.radius
                                    color: row.modelData.active ? Qt.alpha(Theme.controlBackground, Theme.dark ? 0.9 : 0.75)
                                                                : (row.hovered ? Theme.softFill : "transparent")
                                    border.width: row.modelData.active && !Theme.dark ? Theme.hairlineWidth : 0
                                    border.color: Theme.separator
                                    FocusRing { visible: row.visualFocus; controlRadius: Theme.radius }
                                }
                                contentItem: PlainText {
                                    text: row.modelData.title
                                    font.pixelSize: Theme.calloutSize
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: row.modelData.active ? Theme.primary : Theme.secondary
                                    leftPadding: 8
                                    rightPadding: 8
                                    topPadding: 6
                                    bottomPadding: 6
                                }
                            }
                        }
                    }
                }

                PlainText {
                    objectName: "noConversations"
                    visible: !root.model.hasConversations
                    text: qsTr("No conversations yet")
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondary
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 8
                }
            }
        }
    }
}
