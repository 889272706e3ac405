import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.App
import Velto.Controls

// The feedback form, 480 wide with 24 all round: the kind, an optional e-mail, the message, then
// a failure in red above the buttons, and the spinner or the green thanks beside Cancel and Send.
// Send is the default button: Return sends while it is enabled (in the message box Return is a
// new line). Escape cancels.
FocusScope {
    id: view

    required property FeedbackFormModel form

    signal cancelled

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 48

    function send() {
        if (view.form.canSend)
            view.form.send();
    }

    Keys.onEscapePressed: view.cancelled()
    Keys.onReturnPressed: view.send()
    Keys.onEnterPressed: view.send()

    Rectangle {
        anchors.fill: parent
        color: Theme.window
    }

    ColumnLayout {
        id: column

        x: 24
        y: 24
        width: view.width - 48
        spacing: 16

        PlainText {
            objectName: "feedbackTitle"
            text: qsTr("Send Feedback")
            font.pixelSize: Theme.largeTitleSize
            font.weight: Font.Bold
        }
        PlainText {
            Layout.fillWidth: true
            text: qsTr("Tell us about an issue, suggestion, or anything else that would make Velto better.")
            wrapMode: Text.WordWrap
            color: Theme.secondary
        }
        SegmentedPicker {
            objectName: "kindPicker"
            Layout.fillWidth: true
            focus: true
            model: view.form.kinds
            currentIndex: view.form.kinds.indexOf(view.form.kind)
            onActivated: index => view.form.kind = view.form.kinds[index]
            Accessible.name: qsTr("Type")
        }
        TextField {
            objectName: "emailField"
            Layout.fillWidth: true
            placeholderText: qsTr("Email (optional)")
            text: view.form.email
            onTextEdited: view.form.email = text
            onAccepted: view.send()
        }
        TextArea {
            objectName: "messageField"
            Layout.fillWidth: true
            Layout.minimumHeight: 160
            Layout.preferredHeight: 160
            placeholderText: qsTr("Message")
            text: view.form.message
            wrapMode: TextEdit.Wrap
            onTextChanged: view.form.message = text
            Accessible.name: qsTr("Message")
        }
        RowLayout {
            objectName: "failureRow"
            Layout.fillWidth: true
            visible: view.form.errorMessage.length > 0
            spacing: 6
            VeltoPhIcon {
                Layout.alignment: Qt.AlignTop
                icon: "warning"
                weight: VeltoIconWeight.Fill
                size: 16
                foreground: Theme.error
            }
            PlainText {
                objectName: "outcomeLabel"
                Layout.fillWidth: true
                text: view.form.errorMessage
                wrapMode: Text.WordWrap
                color: Theme.error
                font.pixelSize: Theme.calloutSize
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                objectName: "thanksLabel"
                visible: view.form.sent
                spacing: 6
                VeltoPhIcon {
                    icon: "check-circle"
                    weight: VeltoIconWeight.Fill
                    size: 16
                    foreground: Theme.greenLabel
                }
                PlainText {
                    text: qsTr("Thanks — feedback sent")
                    color: Theme.greenLabel
                }
            }
            Spinner {
                visible: view.form.isSubmitting && !view.form.sent
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: view.cancelled()
            }
            Button {
                objectName: "sendButton"
                highlighted: true
                text: qsTr("Send")
                enabled: view.form.canSend
                onClicked: view.send()
            }
        }
    }
}
