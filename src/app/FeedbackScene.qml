import QtQuick
import Velto.App
import Velto.Controls

// The window "feedback": its size follows the form.
Window {
    id: window

    required property VeltoApp app
    required property FeedbackFormModel form

    objectName: "feedback"
    title: qsTr("Feedback")
    width: view.implicitWidth
    height: view.implicitHeight
    minimumWidth: view.implicitWidth
    minimumHeight: view.implicitHeight
    maximumWidth: view.implicitWidth
    maximumHeight: view.implicitHeight
    flags: Qt.Dialog
    color: Theme.window

    FeedbackView {
        id: view

        anchors.fill: parent
        focus: true
        form: window.form
        onCancelled: window.close()
    }
}
