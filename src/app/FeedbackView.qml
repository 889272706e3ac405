import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.App

Pane {
    id: view

    required property FeedbackFormModel form

    signal cancelled

    implicitWidth: 460
    padding: 20

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            text: qsTr("Send Feedback")
            font.bold: true
            font.pixelSize: 18
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Tell us about an issue, suggestion, or anything else that would make Velto better.")
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Label {
                text: qsTr("Type")
            }
            ComboBox {
                objectName: "kindPicker"
                focus: true
                model: view.form.kinds
                currentIndex: view.form.kinds.indexOf(view.form.kind)
                onActivated: index => view.form.kind = view.form.kinds[index]
            }
        }
        TextField {
            objectName: "emailField"
            Layout.fillWidth: true
            placeholderText: qsTr("Email (optional)")
            text: view.form.email
            onTextEdited: view.form.email = text
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: 140

            TextArea {
                id: messageField

                objectName: "messageField"
                placeholderText: qsTr("Message")
                text: view.form.message
                wrapMode: TextEdit.Wrap
                onTextChanged: view.form.message = text
                // A plain text area has no edge of its own: without one it cannot be seen.
                background: Rectangle {
                    color: view.palette.base
                    radius: 3
                    border.width: messageField.activeFocus ? 2 : 1
                    border.color: messageField.activeFocus ? view.palette.highlight : view.palette.mid
                }
            }
        }
        Label {
            objectName: "outcomeLabel"
            Layout.fillWidth: true
            visible: text.length > 0
            text: view.form.sent ? qsTr("Thanks — feedback sent") : view.form.errorMessage
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight

            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: {
                    view.form.reset();
                    view.cancelled();
                }
            }
            Button {
                objectName: "sendButton"
                text: qsTr("Send")
                highlighted: true
                onClicked: view.form.send()
            }
        }
    }
}
