import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One rule: switched on or off, the application's icon (or a globe or letters), what it matches
// and what it assigns, and its delete button.
RowLayout {
    id: row

    required property string title
    required property string detail
    required property string fallbackIcon
    required property url iconSource
    required property bool isEnabled

    signal toggle
    signal remove

    spacing: 10

    Button {
        objectName: "toggleRuleButton"
        flat: true
        Accessible.name: row.isEnabled ? qsTr("Disable Rule") : qsTr("Enable Rule")
        ToolTip.visible: hovered
        ToolTip.text: row.isEnabled ? qsTr("Disable Rule") : qsTr("Enable Rule")
        onClicked: row.toggle()
        contentItem: VeltoPhIcon {
            icon: row.isEnabled ? "check-circle" : "circle"
            weight: row.isEnabled ? VeltoIconWeight.Fill : VeltoIconWeight.Regular
            size: 16
            foreground: row.isEnabled ? Theme.greenLabel : Theme.secondary
        }
    }
    Item {
        implicitWidth: 24
        implicitHeight: 24
        Image {
            objectName: "ruleAppIcon"
            anchors.fill: parent
            visible: row.iconSource.toString().length > 0
            source: row.iconSource
            sourceSize: Qt.size(48, 48)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        VeltoPhIcon {
            anchors.centerIn: parent
            visible: row.iconSource.toString().length === 0
            icon: row.fallbackIcon
            weight: VeltoIconWeight.Bold
            size: 15
            foreground: Theme.secondary
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3
        PlainText {
            objectName: "ruleTitle"
            Layout.fillWidth: true
            text: row.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
        }
        PlainText {
            objectName: "ruleDetail"
            Layout.fillWidth: true
            text: row.detail
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }
    Button {
        objectName: "deleteRuleButton"
        flat: true
        iconName: "trash"
        Accessible.name: qsTr("Delete Rule")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Delete Rule")
        onClicked: row.remove()
    }
}
