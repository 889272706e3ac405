import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The open dialog every file picker shows: Documents, Downloads or home, the folder's folders and
// the files its filters let through; a click picks a file (the kit's selected row), a double
// click or Open hands it over as `fileChosen`. Opened with openIn(folder).
Dialog {
    id: dialog

    property string acceptLabel: qsTr("Open")
    property alias nameFilters: chooser.nameFilters
    readonly property alias chooser: chooser

    signal fileChosen(url file)

    function openIn(folder) {
        chooser.folder = folder;
        chooser.fileName = "";
        open();
    }

    function choose() {
        if (!chooser.targetExists)
            return;
        // Handed over before the dialog closes, so a close handler knows a file was chosen.
        const file = chooser.target;
        fileChosen(file);
        close();
    }

    objectName: "openFileDialog"
    modal: true
    // Focused while open, so Escape closes it.
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 40)
    height: Math.min(460, (parent ? parent.height : 460) - 40)
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.NoButton

    SaveFileChooser {
        id: chooser
    }

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: chooser.places
                delegate: Button {
                    required property var modelData
                    objectName: "openPlace" + modelData.title
                    text: modelData.title
                    onClicked: chooser.folder = modelData.url
                }
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Button {
                objectName: "openFolderUp"
                text: qsTr("Up")
                onClicked: chooser.up()
            }
            PlainText {
                objectName: "openFolderText"
                Layout.fillWidth: true
                text: chooser.folderText
                elide: Text.ElideMiddle
                color: Theme.secondary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.radius
            color: Theme.cardBackground
            border.width: 1
            border.color: Theme.border
            clip: true

            ListView {
                objectName: "openFolderEntries"
                anchors.fill: parent
                anchors.margins: 1
                model: chooser.entries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "openEntry-" + modelData.name
                    width: ListView.view.width
                    text: modelData.isFolder ? modelData.name + "/" : modelData.name
                    highlighted: !modelData.isFolder && chooser.fileName === modelData.name
                    // A folder opens; a file is picked, and a double click opens it.
                    onClicked: modelData.isFolder ? chooser.folder = modelData.url
                                                  : chooser.fileName = modelData.name
                    onDoubleClicked: {
                        if (!modelData.isFolder) {
                            chooser.fileName = modelData.name;
                            dialog.choose();
                        }
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: footerRow.implicitHeight + 24
        RowLayout {
            id: footerRow
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            anchors.topMargin: 4
            spacing: 8
            Button {
                objectName: "openDialogCancel"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
            Button {
                objectName: "openDialogAccept"
                text: dialog.acceptLabel
                highlighted: true
                enabled: chooser.fileName.length > 0 && chooser.targetExists
                onClicked: dialog.choose()
            }
        }
    }
}
