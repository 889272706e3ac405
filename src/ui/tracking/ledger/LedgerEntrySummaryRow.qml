import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components

// One time entry of the day: task colour, task and note, times and length; a running entry
// counts its own time. Finished entries can be deleted.
AbstractButton {
    id: row

    required property string entryId
    required property string taskName
    required property string note
    required property string colorHex
    required property string timeText
    required property string durationText
    required property bool isRunning
    required property double elapsedSeconds
    required property bool deletable
    required property QtObject ledger

    readonly property double builtAt: Date.now()
    property double nowMs: builtAt

    function elapsedText(ms) {
        const total = Math.max(0, Math.floor(ms / 1000))
        const h = Math.floor(total / 3600)
        const m = Math.floor(total % 3600 / 60)
        const s = total % 60
        return h + ":" + String(m).padStart(2, "0") + ":" + String(s).padStart(2, "0")
    }

    focusPolicy: Qt.StrongFocus
    padding: 10
    Accessible.name: taskName
    Keys.onDeletePressed: if (deletable) ledger.requestDelete(entryId)

    Timer {
        running: row.isRunning
        interval: 1000
        repeat: true
        onTriggered: row.nowMs = Date.now()
    }

    background: Rectangle {
        radius: 10
        color: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g, AppColorScheme.primary.b,
            row.isRunning ? 0.07 : 0.035)
        border.width: row.activeFocus ? 2 : 1
        border.color: row.activeFocus ? HexColor.fromHex(AppAccentSetting.appAccentColorHex)
            : Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g, AppColorScheme.primary.b, 0.08)
    }

    contentItem: RowLayout {
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: HexColor.fromHex(row.colorHex)
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: row.taskName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: AppColorScheme.primary
            }
            Text {
                visible: row.note.length > 0
                Layout.fillWidth: true
                text: row.note
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 11
                color: AppColorScheme.secondary
            }
            Text {
                text: row.timeText
                font.pixelSize: 11
                color: AppColorScheme.secondary
            }
        }
        Text {
            objectName: "entryDuration"
            text: row.isRunning ? row.elapsedText(row.elapsedSeconds * 1000 + row.nowMs - row.builtAt) : row.durationText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: row.isRunning ? "#34C759" : AppColorScheme.primary
        }
        RoundIconButton {
            objectName: "deleteEntry"
            visible: row.deletable
            glyph: "trash"
            toolTipText: "Delete entry"
            onClicked: row.ledger.requestDelete(row.entryId)
        }
    }
}
