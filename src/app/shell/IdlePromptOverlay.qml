import QtQuick
import Velto.Controls
import QtQuick.Controls
import QtQuick.Layouts

// The idle question as a card over the content it wraps (the menu-bar popover): the content fades
// and stops taking clicks; a click beside the card or Escape keeps the time.
FocusScope {
    id: overlay

    // The IdlePromptModel of the timer engine.
    required property QtObject model
    default property alias content: contentHolder.data
    readonly property bool pending: model.pending

    objectName: "idlePromptOverlay"
    focus: true

    Keys.onEscapePressed: event => { event.accepted = overlay.model.dismiss() }

    Item {
        id: contentHolder
        anchors.fill: parent
        opacity: overlay.pending ? 0.3 : 1
        enabled: !overlay.pending
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }

    // Invisible but it takes the clicks meant for the content beneath.
    MouseArea {
        objectName: "idlePromptBackdrop"
        anchors.fill: parent
        visible: overlay.pending
        onClicked: overlay.model.dismiss()
    }

    Rectangle {
        id: card
        objectName: "idlePromptCard"
        anchors.centerIn: parent
        width: parent.width - 48
        height: cardColumn.implicitHeight + 32
        radius: Theme.cardRadius
        color: palette.window
        border.color: Qt.alpha(Theme.shadow, 0.15)
        // Shown from the first moment of a question, so a click during the fade-in is the card's.
        visible: overlay.pending || opacity > 0
        opacity: overlay.pending ? 1 : 0
        scale: overlay.pending ? 1 : 0.95
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        // Clicks on the card go nowhere, not to the backdrop.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Label {
                    objectName: "idlePromptTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: overlay.model.title
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Label {
                    objectName: "idlePromptMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: overlay.model.overlayMessage
                    font.pixelSize: Theme.calloutSize
                    opacity: 0.7
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }

            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                Button {
                    objectName: "keepTimeButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "Keep Time"
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                    onClicked: overlay.model.keepTime()
                }
                Button {
                    objectName: "discardIdleTimeButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "Discard Idle Time"
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                    onClicked: overlay.model.discardIdleTime()
                }
            }
        }
    }
}
