import QtQuick
import Velto.App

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
    color: palette.window

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: {
            window.form.reset();
            window.close();
        }
    }

    FeedbackView {
        id: view

        anchors.fill: parent
        focus: true
        form: window.form
        onCancelled: window.close()
    }
}
