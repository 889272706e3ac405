import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// A number field with minus and plus beside it. The field shows `text` and hands what was typed to
// `commit` on Return or leaving it; text that is no number shows the kept value again.
RowLayout {
    id: stepper

    required property string text
    property string placeholder: ""
    property int fieldWidth: 80
    property string accessibleName: ""
    signal commit(string text)
    signal step(int delta)

    spacing: 4

    TextField {
        id: field
        objectName: stepper.objectName + "Field"
        Layout.preferredWidth: stepper.fieldWidth
        horizontalAlignment: TextInput.AlignRight
        placeholderText: stepper.placeholder
        text: stepper.text
        Accessible.name: stepper.accessibleName
        onEditingFinished: {
            stepper.commit(text);
            text = Qt.binding(() => stepper.text);
        }
    }
    Button {
        objectName: stepper.objectName + "Down"
        iconName: "minus"
        flat: true
        Accessible.name: qsTr("Decrease %1").arg(stepper.accessibleName)
        onClicked: stepper.step(-1)
    }
    Button {
        objectName: stepper.objectName + "Up"
        iconName: "plus"
        flat: true
        Accessible.name: qsTr("Increase %1").arg(stepper.accessibleName)
        onClicked: stepper.step(1)
    }
}
