import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// A meeting offered for tracking: a dashed, tentative row; a click opens its tracking sheet,
// the pencil changes its matched task, the cross hides it.
AbstractButton {
    id: row

    required property string eventId
    required property string title
    required property string timeText
    required property string matchText
    required property bool isCurrent
    required property QtObject ledger

    readonly property color stateColor: isCurrent ? Theme.orange : Theme.blue

    function tinted(c, alpha) { return Qt.alpha(c, alpha) }

    focusPolicy: Qt.StrongFocus
    padding: 12
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()
    onClicked: ledger.openProposal(eventId)
    Accessible.name: title

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.sheetRadius
            color: row.tinted(row.stateColor, 0.08)
            border.width: row.activeFocus ? 2 : 0
            border.color: row.stateColor
        }
        Canvas {
            id: outline
            anchors.fill: parent
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = row.tinted(row.stateColor, 0.38)
                ctx.lineWidth = 1
                ctx.setLineDash([5, 4])
                ctx.beginPath()
                ctx.roundedRect(0.5, 0.5, width - 1, height - 1, 12, 12)
                ctx.stroke()
            }
        }
        Connections {
            target: row
            function onStateColorChanged() { outline.requestPaint() }
        }
    }

    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            Layout.preferredWidth: 54
            Layout.alignment: Qt.AlignTop
            spacing: 3
            VeltoPhIcon {
                Layout.alignment: Qt.AlignHCenter
                icon: "calendar"
                weight: VeltoIconWeight.Bold
                size: 16
                foreground: row.stateColor
            }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                text: "PROPOSED"
                font.pixelSize: Theme.microSize
                font.bold: true
                color: row.stateColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 5
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                PlainText {
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Rectangle {
                    objectName: "nowBadge"
                    visible: row.isCurrent
                    implicitWidth: nowText.implicitWidth + 12
                    implicitHeight: nowText.implicitHeight + 4
                    radius: height / 2
                    color: Theme.orange
                    PlainText {
                        id: nowText
                        anchors.centerIn: parent
                        text: "Now"
                        font.pixelSize: Theme.miniSize
                        font.bold: true
                        color: Theme.textOnColour
                    }
                }
            }
            PlainText {
                Layout.fillWidth: true
                text: row.timeText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.captionSize
                color: Theme.secondary
            }
            PlainText {
                Layout.fillWidth: true
                text: row.matchText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.footnoteSize
                color: row.tinted(Theme.primary, 0.45)
            }
        }
        Item { Layout.minimumWidth: 8; Layout.fillWidth: false }
        RowLayout {
            spacing: 6
            Layout.alignment: Qt.AlignVCenter
            RoundIconButton {
                id: pencil
                objectName: "changeTask"
                glyph: "pencil-simple"
                toolTipText: "Change the matched task"
                onClicked: {
                    row.ledger.openPicker(row.eventId)
                    pickerPopup.open()
                }
            }
            RoundIconButton {
                objectName: "hideProposal"
                glyph: "x"
                toolTipText: "Hide this calendar proposal"
                onClicked: row.ledger.ignoreProposal(row.eventId)
            }
        }
    }

    Popup {
        id: pickerPopup
        objectName: "taskPicker"
        x: row.width - width - 12
        y: row.height - 6
        // Opens upward where the window has no room below the row; kept inside the window either way.
        margins: 8
        onAboutToShow: {
            const window = row.Window.window;
            if (!window)
                return;
            const top = row.mapToItem(null, 0, 0).y;
            const below = window.height - (top + row.height) - margins;
            y = below >= implicitHeight || below >= top ? row.height - 6 : 6 - implicitHeight;
        }
        padding: 14
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: Theme.cardRadius
            color: Theme.window
            border.color: Qt.alpha(Theme.primary, 0.15)
        }
        contentItem: CalendarProposalTaskPicker {
            tasks: row.ledger.pickerTasks
            hasCorrection: row.ledger.pickerHasCorrection
            onSelected: (taskId) => {
                pickerPopup.close()
                row.ledger.pickTask(taskId)
            }
            onClearCorrection: {
                pickerPopup.close()
                row.ledger.useAutomaticMatch()
            }
        }
    }
}
