import QtQuick
import QtQuick.Controls

// The sheets' text field: the control kit's rounded field (outline, accent ring while focused).
TextField {
}
