import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// One category: its colour, its name edited in place (saved when editing ends; a blank name
// goes back to the stored one), and "Default" for a built-in category or the archive button.
RowLayout {
    id: row

    required property string name
    required property string colorHex
    required property bool isBuiltIn

    signal renamed(string newName)
    signal archive

    spacing: 10

    Rectangle {
        objectName: "categoryDot"
        implicitWidth: 10
        implicitHeight: 10
        radius: width / 2
        color: HexColor.fromHex(row.colorHex)
    }
    TextField {
        id: nameField
        objectName: "categoryName"
        Layout.fillWidth: true
        text: row.name
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
        Accessible.name: qsTr("Category")
        background: Rectangle {
            radius: Theme.radius
            color: nameField.activeFocus ? Theme.controlBackground : "transparent"
            border.width: nameField.activeFocus ? 1 : 0
            border.color: Theme.accent
        }
        onEditingFinished: {
            row.renamed(text);
            // The stored name wins again: a blank one was not saved.
            text = Qt.binding(() => row.name);
        }
        Keys.onEscapePressed: {
            text = Qt.binding(() => row.name);
            focus = false;
        }
    }
    Rectangle {
        objectName: "defaultBadge"
        visible: row.isBuiltIn
        implicitWidth: badgeText.implicitWidth + 12
        implicitHeight: badgeText.implicitHeight + 4
        radius: height / 2
        color: Qt.alpha(Theme.secondary, 0.1)
        PlainText {
            id: badgeText
            anchors.centerIn: parent
            text: qsTr("Default")
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.Medium
            color: Theme.secondary
        }
    }
    Button {
        objectName: "archiveCategoryButton"
        visible: !row.isBuiltIn
        flat: true
        iconName: "archive"
        Accessible.name: qsTr("Archive Category")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Archive Category")
        onClicked: row.archive()
    }
}
