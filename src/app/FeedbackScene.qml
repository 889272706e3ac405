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
    // A fixed size that follows the form: the limits open before the size changes, so a form that
    // grows once laid out is never held at its first height.
    function fit() {
        minimumWidth = 0;
        minimumHeight = 0;
        maximumWidth = 100000;
        maximumHeight = 100000;
        width = view.implicitWidth;
        height = view.implicitHeight;
        minimumWidth = maximumWidth = width;
        minimumHeight = maximumHeight = height;
    }
    Component.onCompleted: fit()
    Connections {
        target: view
        function onImplicitHeightChanged() { window.fit(); }
        function onImplicitWidthChanged() { window.fit(); }
    }
    flags: Qt.Dialog
    color: Theme.window

    FeedbackView {
        id: view

        anchors.fill: parent
        focus: true
        form: window.form
        onCancelled: {
            window.form.reset();
            window.close();
        }
    }
    Connections {
        target: window.form
        function onCloseRequested() { window.close(); }
    }
}
