import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The search box of the task lists: icon, borderless field and a clear button while there is
// text. `isFocused` follows the field's focus and, set to true, puts the focus there. The field
// neither submits nor handles arrows: callers attach their own key handlers to `field`.
Rectangle {
    id: root

    property alias text: input.text
    property bool isFocused: false
    // Items whose key handlers see the field's keys first (a list's arrows, Return, Escape).
    property list<Item> keyHandlers
    property int iconWeight: VeltoIconWeight.Regular
    property real iconSize: 14
    property color iconColor: AppColorScheme.secondary
    property alias placeholderText: input.placeholderText
    property alias font: input.font
    // Ctrl+Backspace clears the text too (the command palette's clear key).
    property bool clearsWithShortcut: false
    // The text was cleared by the button or the shortcut.
    signal cleared()
    readonly property alias field: input

    implicitWidth: 200
    implicitHeight: row.implicitHeight + 14
    radius: Theme.rowRadius
    color: Qt.rgba(AppColorScheme.controlBackground.r, AppColorScheme.controlBackground.g,
                       AppColorScheme.controlBackground.b, 0.92)
    border.width: 1
    border.color: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g, AppColorScheme.primary.b, 0.06)

    FocusRing {
        visible: input.activeFocus
        controlRadius: root.radius
    }

    onIsFocusedChanged: {
        if (isFocused && !input.activeFocus)
            input.forceActiveFocus();
        else if (!isFocused && input.activeFocus)
            input.focus = false;
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 6

        VeltoPhIcon {
            icon: "magnifying-glass"
            weight: root.iconWeight
            size: root.iconSize
            foreground: root.iconColor
            Layout.leftMargin: 4
        }

        TextField {
            id: input
            objectName: "searchInput"
            Layout.fillWidth: true
            placeholderText: qsTr("Search tasks…")
            placeholderTextColor: AppColorScheme.secondary
            color: AppColorScheme.primary
            selectionColor: root.palette.highlight
            selectedTextColor: root.palette.highlightedText
            font.pixelSize: 12
            padding: 0
            leftPadding: 0
            rightPadding: 0
            background: null
            onActiveFocusChanged: root.isFocused = activeFocus
            Keys.forwardTo: root.keyHandlers
        }

        AbstractButton {
            objectName: "searchClearButton"
            visible: input.text.length > 0
            focusPolicy: Qt.NoFocus
            implicitWidth: 14
            implicitHeight: 14
            contentItem: VeltoPhIcon {
                icon: "x-circle"
                weight: root.iconWeight === VeltoIconWeight.Regular ? VeltoIconWeight.Fill : root.iconWeight
                size: 14
                foreground: root.iconColor
            }
            onClicked: {
                input.clear();
                root.cleared();
            }
        }
        Shortcut {
            enabled: root.clearsWithShortcut && input.text.length > 0
            sequence: "Ctrl+Backspace"
            onActivated: {
                input.clear();
                root.cleared();
            }
        }
    }
}
