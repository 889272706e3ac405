import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The card of the running timer: live clock, stop button and the running entry's note.
// `noteText` is the note as loaded; only the person's typing emits noteEdited, so loading a
// note (first show, a timer switch) writes nothing.
Rectangle {
    id: root

    required property string taskName
    required property string colorHex
    required property string clockText
    required property string startTimeText
    property string subtitle
    property bool hasSubtitle: subtitle.length > 0
    property bool isSelected: false
    property string noteText
    // Changes when another entry runs: the editor then reloads and gives up the focus. A string,
    // so the same id handed again (on every note change) is no change at all.
    property string entryId
    readonly property alias noteFocused: editor.activeFocus

    signal select()
    signal stop()
    signal noteEdited(string text)

    readonly property color taskColor: HexColor.fromHex(colorHex)
    readonly property color readable: HexColor.readableTextColor(colorHex)
    readonly property color mainText: isSelected ? readable : Theme.textOnColour
    readonly property color secondLine: isSelected ? Qt.alpha(readable, 0.72)
                                                   : Qt.alpha(Theme.textOnColour, 0.40)
    readonly property color base: Theme.timerCard

    property bool loadingNote: false

    function loadNote() {
        loadingNote = true;
        editor.text = noteText;
        loadingNote = false;
    }

    onNoteTextChanged: if (editor.text !== noteText) loadNote()
    onEntryIdChanged: {
        loadNote();
        editor.focus = false;
    }
    Component.onCompleted: loadNote()

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    radius: Theme.cardRadius
    color: isSelected ? taskColor : Qt.tint(base, Qt.alpha(taskColor, 0.12))
    border.width: Theme.hairlineWidth
    border.color: isSelected ? Qt.alpha(readable, 0.24) : Qt.alpha(Theme.textOnColour, 0.06)
    clip: true

    TapHandler {
        // Exclusive, so a tap that the round button or the note row took does not select too.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.select()
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            spacing: 14
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 4

            TaskCardRoundButton {
                objectName: "stopButton"
                glyphName: "pause"
                fill: root.isSelected ? Qt.alpha(root.readable, 0.20)
                                      : root.taskColor
                glyph: root.readable
                toolTipText: qsTr("Stop timer")
                onClicked: root.stop()
            }

            // Sized by the clock's shape with its widest digit, not by the digits shown: the row is
            // laid out again when the hours gain a digit or the column's width changes, not on every
            // second.
            Item {
                id: clockBox
                implicitWidth: clockFit.implicitWidth
                implicitHeight: cardClock.implicitHeight
                Layout.fillWidth: true
                Layout.minimumWidth: 0

                // The card's own colour, square and opaque: the software renderer then repaints
                // the clock's pixels over this alone each second, not over every layer under the
                // rounded card. Left out while anything shows through the card.
                Rectangle {
                    objectName: "clockBacking"
                    anchors.fill: parent
                    color: root.color
                    visible: root.color.a === 1 && root.opacity === 1
                }

                PlainText {
                    id: cardClock
                    objectName: "cardClock"
                    width: clockBox.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.clockText
                    font.pixelSize: clockFit.fontInfo.pixelSize
                    font.weight: Font.DemiBold
                    color: root.mainText
                }

                // Steps down rather than be cut where the column is narrow or the hours many. Fitted
                // on the clock's shape, so the size holds still while the digits change.
                PlainText {
                    id: clockFit
                    visible: false
                    width: clockBox.width
                    text: root.clockText.replace(/[0-9]/g, clockDigits.widest)
                    font.pixelSize: Theme.clockSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 20
                }

                FontMetrics {
                    id: clockDigits
                    font: clockFit.font
                    readonly property string widest: {
                        let best = "0";
                        for (const digit of "123456789") {
                            if (advanceWidth(digit) > advanceWidth(best))
                                best = digit;
                        }
                        return font.pixelSize > 0 ? best : "0";
                    }
                }
            }

            Item { Layout.fillWidth: true }
        }

        PlainText {
            objectName: "cardTitle"
            text: root.taskName
            textFormat: Text.PlainText
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            color: root.mainText
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }

        PlainText {
            objectName: "cardSubtitle"
            text: root.hasSubtitle ? root.subtitle : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.captionSize
            color: root.secondLine
            elide: Text.ElideRight
            maximumLineCount: 1
            visible: root.hasSubtitle
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 10
        }

        Item {
            objectName: "cardSubtitleGap"
            visible: !root.hasSubtitle
            implicitHeight: 10
        }

        Item {
            objectName: "noteRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            implicitHeight: Math.max(56, noteContent.implicitHeight)

            // Taps in the note row focus the editor and never select the card.
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: editor.forceActiveFocus()
            }

            RowLayout {
                id: noteContent
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: parent.height
                spacing: 10

                Column {
                    Layout.preferredWidth: 34
                    Layout.alignment: Qt.AlignTop
                    spacing: 1
                    PlainText {
                        anchors.right: parent.right
                        text: qsTr("NOW")
                        font.pixelSize: Theme.miniSize
                        font.weight: Font.Medium
                        color: root.isSelected ? Qt.alpha(root.readable, 0.64)
                                               : Qt.alpha(Theme.textOnColour, 0.50)
                    }
                    PlainText {
                        objectName: "cardStartTime"
                        anchors.right: parent.right
                        text: root.startTimeText
                        font.pixelSize: Theme.miniSize
                        color: Qt.alpha(root.secondLine, root.secondLine.a * 0.85)
                    }
                }

                Rectangle {
                    Layout.preferredWidth: 2
                    Layout.fillHeight: true
                    radius: width / 2
                    color: root.isSelected ? Qt.alpha(root.readable, 0.72)
                                           : root.taskColor
                }

                // Three whole lines of the note at most, inside the card; the whole note is in the
                // ledger row.
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.maximumHeight: implicitHeight
                    implicitHeight: editor.lineCount > 3
                                    ? editor.topPadding + editor.bottomPadding
                                      + (editor.contentHeight / editor.lineCount) * 3
                                    : editor.implicitHeight
                    clip: true

                    PlainText {
                        objectName: "notePlaceholder"
                        visible: editor.text.length === 0 && !editor.activeFocus
                        text: qsTr("Add notes…")
                        font.pixelSize: Theme.bodySize
                        color: Qt.alpha(root.secondLine, root.secondLine.a * 0.82)
                    }

                    TextEdit {
                        id: editor
                        objectName: "noteEditor"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: Theme.bodySize
                        color: Qt.alpha(root.mainText, 0.88)
                        selectionColor: root.isSelected ? root.readable : root.taskColor
                        selectedTextColor: root.isSelected ? root.taskColor : root.readable
                        cursorDelegate: Rectangle {
                            width: 1
                            color: root.isSelected ? root.readable : root.taskColor
                            visible: editor.activeFocus
                        }
                        onTextChanged: if (!root.loadingNote && text !== root.noteText) root.noteEdited(text)
                    }
                }
            }
        }
    }
}
