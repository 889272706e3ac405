import QtQuick
import QtQuick.Layouts

// The frame of every sheet: the title at the top, the form in the middle (scrolling when it is
// taller than the room), and at the bottom right the two buttons in one order, Cancel then the
// main action. Escape cancels; Ctrl+Return runs the main action while it is enabled. A focus
// scope: a field of the form that asks for the focus gets it when the sheet does.
FocusScope {
    id: frame

    required property string title
    property string actionText: qsTr("Save")
    property bool actionEnabled: true
    property bool actionDestructive: false
    property string cancelText: qsTr("Cancel")
    property string actionObjectName: "mainActionButton"
    /// Most the form may take before it scrolls.
    property real maximumBodyHeight: 560
    /// Items at the left of the footer (a status or an extra action).
    property alias footerLeading: leading.data
    default property alias content: body.data

    // The sheet's surface; callers inside a window of its own drop the corners and the outline.
    property alias color: surface.color
    property alias radius: surface.radius
    property bool outlined: true

    signal cancelled
    signal accepted

    implicitWidth: 420
    /// The title, the footer and the two rules: what the form leaves of a height.
    readonly property real chromeHeight: header.implicitHeight + footer.implicitHeight
                                         + footer.Layout.topMargin + footer.Layout.bottomMargin + 2

    implicitHeight: chromeHeight + Math.min(body.implicitHeight + 32, maximumBodyHeight)
    focus: true

    Rectangle {
        id: surface
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: frame.outlined ? 1 : 0
        border.color: Theme.separator
    }

    Keys.onEscapePressed: frame.cancelled()
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: frame.visible && frame.actionEnabled
        onActivated: frame.accepted()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text {
            id: header
            objectName: "sheetTitle"
            Layout.fillWidth: true
            leftPadding: 20
            rightPadding: 20
            topPadding: 16
            bottomPadding: 12
            text: frame.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        Flickable {
            id: scroller
            objectName: "sheetBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: contentHeight > height
            contentWidth: width
            contentHeight: body.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: body
                x: 20
                y: 16
                width: scroller.width - 40
                spacing: 16
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        RowLayout {
            id: footer
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            RowLayout {
                id: leading
                spacing: 8
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                text: frame.cancelText
                onClicked: frame.cancelled()
            }
            Button {
                objectName: frame.actionObjectName
                text: frame.actionText
                highlighted: true
                destructive: frame.actionDestructive
                enabled: frame.actionEnabled
                onClicked: frame.accepted()
            }
        }
    }
}
