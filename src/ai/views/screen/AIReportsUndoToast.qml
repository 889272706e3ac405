import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// After a delete: the report's title with "deleted" and Undo for six seconds; a refused delete
// shows the reason instead, without Undo.
Rectangle {
    id: root

    required property AIReportsScreenModel model

    objectName: "undoToast"
    visible: opacity > 0
    opacity: root.model.showUndoToast ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
    implicitHeight: row.implicitHeight + 20
    radius: Theme.cardRadius
    color: Theme.popupBackground
    border.width: 1
    border.color: Theme.border

    RowLayout {
        id: row
        x: 16
        y: 10
        width: parent.width - 32
        spacing: 12
        VeltoPhIcon {
            icon: "trash"
            weight: VeltoIconWeight.Regular
            size: 16
            foreground: Theme.secondary
        }
        PlainText {
            objectName: "toastText"
            Layout.fillWidth: true
            text: root.model.toastText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: Theme.calloutSize
        }
        Button {
            objectName: "undoButton"
            visible: root.model.canUndo
            text: "Undo"
            font.pixelSize: Theme.captionSize
            topPadding: 2
            bottomPadding: 2
            Accessible.name: "Undo report deletion"
            onClicked: root.model.undoDelete()
            Keys.onReturnPressed: clicked()
        }
    }
}
