import QtQuick
import QtQuick.Layouts
import Velto.App
import Velto.Controls

// The feedback form in the kit's sheet frame: the kind, an optional e-mail, the message, and
// Cancel then Send at the bottom right.
SheetFrame {
    id: view

    required property FeedbackFormModel form

    title: qsTr("Send Feedback")
    actionText: qsTr("Send")
    actionObjectName: "sendButton"
    implicitWidth: 460
    // The wrapped description is measured on one line before the window has a width: a fixed
    // height that holds the whole form.
    implicitHeight: 440
    radius: 0
    outlined: false
    onCancelled: view.form.reset()
    onAccepted: view.form.send()

    PlainText {
        Layout.fillWidth: true
        text: qsTr("Tell us about an issue, suggestion, or anything else that would make Velto better.")
        wrapMode: Text.WordWrap
        color: Theme.secondary
    }
    RowLayout {
        spacing: 10
        PlainText {
            text: qsTr("Type")
        }
        ComboBox {
            objectName: "kindPicker"
            focus: true
            implicitWidth: 180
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
    TextArea {
        objectName: "messageField"
        Layout.fillWidth: true
        Layout.preferredHeight: 140
        placeholderText: qsTr("Message")
        text: view.form.message
        wrapMode: TextEdit.Wrap
        onTextChanged: view.form.message = text
    }
    PlainText {
        objectName: "outcomeLabel"
        Layout.fillWidth: true
        visible: text.length > 0
        text: view.form.sent ? qsTr("Thanks — feedback sent") : view.form.errorMessage
        color: view.form.sent ? Theme.secondary : Theme.error
        wrapMode: Text.WordWrap
    }
}
