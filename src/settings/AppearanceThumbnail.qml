import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One appearance mode as a miniature window in that mode's own colours ("system" in the desktop's,
// whatever the application shows), its title below; selected while the stored mode is exactly its
// mode. A click anywhere on it (the gap included) chooses the mode.
AbstractButton {
    id: thumbnail

    required property string title
    required property string mode
    required property string selectedMode
    /// The desktop's colours for "system": "window", "titleBar" and "bar".
    required property var systemPreview
    readonly property bool selected: selectedMode === mode
    readonly property var preview: mode === "light" ? Theme.lightPreview
                                   : mode === "dark" ? Theme.darkPreview : systemPreview

    objectName: "appearance_" + mode
    implicitWidth: 78
    implicitHeight: column.implicitHeight
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    Keys.onSpacePressed: clicked()

    contentItem: Item {}
    background: Item {}

    ColumnLayout {
        id: column

        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 78
            implicitHeight: 58

            Rectangle {
                id: window

                anchors.centerIn: parent
                width: 72
                height: 52
                radius: Theme.rowRadius
                clip: true
                objectName: "appearancePicture"
                color: thumbnail.preview.window

                Rectangle {
                    objectName: "pictureTitleBar"
                    width: parent.width
                    height: 16
                    color: thumbnail.preview.titleBar
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        spacing: 3
                        Repeater {
                            model: Theme.windowButtonColours
                            delegate: Rectangle {
                                required property string modelData
                                width: 5
                                height: 5
                                radius: width / 2
                                color: modelData
                            }
                        }
                    }
                }
                Column {
                    x: 6
                    y: 22
                    spacing: 4
                    Repeater {
                        model: [52, 40, 30]
                        delegate: Rectangle {
                            required property int modelData
                            objectName: "pictureBar"
                            width: modelData
                            height: 3
                            radius: Theme.tinyRadius
                            color: thumbnail.preview.bar
                        }
                    }
                }
            }
            // The outline over the window's edge: the accent when selected.
            Rectangle {
                anchors.fill: window
                radius: Theme.rowRadius
                color: "transparent"
                border.width: thumbnail.selected ? 2 : 1
                border.color: thumbnail.selected ? Theme.accent : Qt.alpha(Theme.separator, 0.8)
            }
            Rectangle {
                anchors.centerIn: parent
                width: 78
                height: 58
                radius: Theme.rowRadius
                visible: thumbnail.selected || thumbnail.visualFocus
                color: "transparent"
                border.width: thumbnail.selected ? 4 : 2
                border.color: thumbnail.selected ? Qt.alpha(Theme.accent, 0.3) : Theme.focusRing
            }
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: thumbnail.title
            font.pixelSize: Theme.captionSize
            font.weight: thumbnail.selected ? Font.Medium : Font.Normal
            color: thumbnail.selected ? Theme.primary : Theme.secondary
        }
    }
}
