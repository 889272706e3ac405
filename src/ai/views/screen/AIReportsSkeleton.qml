import QtQuick
import QtQuick.Layouts
import Velto.Controls

// Five grey rows in the outline of the report cards while the reports load; silent to screen
// readers.
Item {
    id: root

    Accessible.ignored: true

    Column {
        objectName: "skeleton"
        x: 8
        y: 6
        width: parent.width - 16
        spacing: 6
        Repeater {
            model: 5
            delegate: Rectangle {
                width: parent.width
                height: 86
                radius: Theme.cardRadius
                color: Qt.alpha(Theme.controlBackground, 0.32)
                Row {
                    x: 12
                    y: 11
                    spacing: 10
                    Rectangle { width: 3; height: 40; radius: width / 2; color: Qt.alpha(Theme.primary, 0.25 * 0.12) }
                    Column {
                        spacing: 8
                        Rectangle { width: 180; height: 14; radius: Theme.smallRadius; color: Qt.alpha(Theme.primary, 0.30 * 0.12) }
                        Rectangle { width: 140; height: 11; radius: Theme.smallRadius; color: Qt.alpha(Theme.primary, 0.20 * 0.12) }
                        Row {
                            spacing: 6
                            Repeater {
                                model: 3
                                delegate: Rectangle {
                                    width: 52
                                    height: 18
                                    radius: height / 2
                                    color: Qt.alpha(Theme.primary, 0.18 * 0.12)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
