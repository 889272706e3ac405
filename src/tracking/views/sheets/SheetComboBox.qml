import QtQuick
import QtQuick.Controls

// The sheets' pop-up picker: the control kit's combo box.
ComboBox {
}
