import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls

// The running generation: its stage, a bar, the retry it is on, and Cancel.
Rectangle {
    id: root

    required property AIReportsScreenModel model
    readonly property AIReportsStatusModel status: model.status

    objectName: "progressBlock"
    implicitHeight: column.implicitHeight + 16
    color: Theme.window

    ColumnLayout {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 6
        PlainText {
            objectName: "stageCaption"
            Layout.fillWidth: true
            text: root.status.progressText
            color: Theme.secondary
            elide: Text.ElideRight
            font.pixelSize: Theme.captionSize
        }
        Rectangle {
            objectName: "progressBar"
            Layout.fillWidth: true
            implicitHeight: 4
            radius: Theme.tinyRadius
            color: Theme.softFill
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Report generation progress"
            Accessible.description: root.status.progressPercent
            Rectangle {
                width: parent.width * root.status.progressValue
                height: parent.height
                radius: Theme.tinyRadius
                color: Theme.accent
            }
        }
        PlainText {
            objectName: "retryLine"
            visible: text.length > 0
            text: root.status.retryLine
            color: Theme.orangeLabel
            font.pixelSize: Theme.footnoteSize
        }
        Button {
            objectName: "cancelGenerationButton"
            flat: true
            text: "Cancel"
            font.pixelSize: Theme.captionSize
            Accessible.name: "Cancel report generation"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Cancel report generation (Esc)"
            onClicked: root.model.cancelGeneration()
            Keys.onReturnPressed: clicked()
        }
    }
}
