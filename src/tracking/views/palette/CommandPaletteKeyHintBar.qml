import QtQuick
import QtQuick.Layouts
import Velto.Controls

// The keys the palette answers: Return, the arrows, Tab when it does something, and Escape.
Rectangle {
    id: root

    required property string tabActionTitle
    required property string escapeHint

    implicitHeight: row.implicitHeight + 16
    radius: Theme.sheetRadius
    color: Theme.hintFill

    component Keycap: Rectangle {
        property alias glyph: glyphText.text
        implicitWidth: glyphText.implicitWidth + 10
        implicitHeight: glyphText.implicitHeight + 4
        radius: Theme.smallRadius
        color: Qt.alpha(Theme.secondary, 0.12)
        PlainText {
            id: glyphText
            anchors.centerIn: parent
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.DemiBold
            color: Theme.secondary
        }
    }
    component Hint: PlainText {
        font.pixelSize: Theme.captionSize
        font.weight: Font.Medium
        color: Theme.tertiary
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 20

        RowLayout {
            spacing: 5
            Keycap { glyph: "↵" }
            Hint { text: "Select" }
        }
        RowLayout {
            spacing: 5
            VeltoPhIcon {
                icon: "caret-up-down"
                weight: VeltoIconWeight.Regular
                size: 11
                foreground: Theme.tertiary
            }
            Hint { text: "Navigate" }
        }
        RowLayout {
            objectName: "tabHint"
            visible: root.tabActionTitle.length > 0
            spacing: 5
            Keycap { glyph: "⇥" }
            Hint {
                objectName: "tabHintTitle"
                text: root.tabActionTitle
            }
        }
        RowLayout {
            spacing: 5
            Keycap { glyph: "esc" }
            Hint {
                objectName: "escapeHint"
                text: root.escapeHint
            }
        }
        Item { Layout.fillWidth: true }
    }
}
