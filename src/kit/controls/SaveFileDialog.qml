import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The save dialog every save panel opens: where the file goes (Documents, Downloads, home, or a
// folder picked in the list), its name, and the button that writes it. Opened with open(folder,
// name); `accepted` carries the file, once the person agreed to replace one already there.
Dialog {
    id: dialog

    property string message: ""
    property string acceptLabel: qsTr("Save")
    property alias nameFilters: chooser.nameFilters
    readonly property alias chooser: chooser
    property url selectedFile

    signal fileChosen(url file)

    function openIn(folder, name) {
        chooser.folder = folder;
        chooser.fileName = name;
        open();
        nameField.forceActiveFocus();
        // The name is chosen without its extension, so typing replaces what matters.
        const dot = name.lastIndexOf(".");
        nameField.select(0, dot > 0 ? dot : name.length);
    }

    function save() {
        if (chooser.problem.length > 0)
            return;
        if (chooser.targetExists) {
            replaceAlert.open();
            return;
        }
        finish();
    }

    function finish() {
        selectedFile = chooser.target;
        close();
        fileChosen(selectedFile);
    }

    objectName: "saveFileDialog"
    modal: true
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

        PlainText {
            objectName: "saveDialogMessage"
            visible: dialog.message.length > 0
            Layout.fillWidth: true
            text: dialog.message
            wrapMode: Text.WordWrap
            color: Theme.secondary
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: chooser.places
                delegate: Button {
                    required property var modelData
                    objectName: "savePlace" + modelData.title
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
                objectName: "saveFolderUp"
                text: qsTr("Up")
                onClicked: chooser.up()
            }
            PlainText {
                objectName: "saveFolderText"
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
                id: entryList
                objectName: "saveFolderEntries"
                anchors.fill: parent
                anchors.margins: 1
                model: chooser.entries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    required property var modelData
                    width: ListView.view.width
                    text: modelData.isFolder ? modelData.name + "/" : modelData.name
                    // A folder opens; a file gives its name, to be replaced.
                    onClicked: modelData.isFolder ? chooser.folder = modelData.url
                                                  : chooser.fileName = modelData.name
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PlainText {
                text: qsTr("Name")
            }
            TextField {
                id: nameField
                objectName: "saveFileName"
                Layout.fillWidth: true
                text: chooser.fileName
                onTextEdited: chooser.fileName = text
                onAccepted: dialog.save()
            }
        }

        PlainText {
            objectName: "saveDialogProblem"
            visible: chooser.fileName.length > 0 && chooser.problem.length > 0
            Layout.fillWidth: true
            text: chooser.problem
            wrapMode: Text.WordWrap
            color: Theme.error
            font.pixelSize: Theme.captionSize
        }
    }

    // Plain buttons, not a button box: a box would close the dialog before a replace is confirmed.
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
                objectName: "saveDialogCancel"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
            Button {
                objectName: "saveDialogAccept"
                text: dialog.acceptLabel
                highlighted: true
                enabled: chooser.problem.length === 0
                onClicked: dialog.save()
            }
        }
    }

    Dialog {
        id: replaceAlert
        objectName: "saveReplaceAlert"
        title: qsTr("“%1” already exists.").arg(decodeURIComponent(chooser.target.toString().split("/").pop()))
        modal: true
        anchors.centerIn: Overlay.overlay
        closePolicy: Popup.CloseOnEscape
        PlainText {
            width: Math.min(implicitWidth, 360)
            text: qsTr("Do you want to replace it? The file in its place is overwritten.")
            wrapMode: Text.WordWrap
        }
        footer: Item {
            implicitHeight: alertRow.implicitHeight + 24
            implicitWidth: alertRow.implicitWidth + 40
            RowLayout {
                id: alertRow
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.top: parent.top
                anchors.topMargin: 4
                spacing: 8
                Button {
                    text: qsTr("Cancel")
                    onClicked: replaceAlert.close()
                }
                Button {
                    objectName: "saveReplaceConfirm"
                    text: qsTr("Replace")
                    destructive: true
                    onClicked: {
                        replaceAlert.close();
                        dialog.finish();
                    }
                }
            }
        }
    }
}
