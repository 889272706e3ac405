import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A task, project, client, event, work item or action: a tinted icon disc, title and subtitle.
Rectangle {
    id: root

    required property string title
    required property string subtitle
    required property string icon
    required property string tint
    required property bool isSelected
    signal activated()

    readonly property color tintColor: Theme.tint(tint)

    implicitHeight: Math.max(26, column.implicitHeight) + 20
    radius: Theme.rowRadius
    color: isSelected ? Qt.alpha(Theme.accent, 0.12) : "transparent"

    TapHandler {
        onTapped: root.activated()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            radius: width / 2
            color: Qt.alpha(root.tintColor, 0.12)
            VeltoPhIcon {
                anchors.centerIn: parent
                icon: root.icon
                weight: VeltoIconWeight.Duotone
                size: 18
                foreground: root.tintColor
            }
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: 1
            PlainText {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.Medium
                color: Theme.primary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainText {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.calloutSize
                color: Theme.tertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
