import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.AIReportSheets

// The save-template sheet, 360 wide: a name for the current generation settings, Cancel and
// Save. A save the store refused says why and keeps the sheet open. Escape cancels.
FocusScope {
    id: root

    required property SaveTemplateModel model

    objectName: "saveTemplateSheet"
    width: 360
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 40
    height: implicitHeight
    focus: true
    Keys.onEscapePressed: root.model.cancel()

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        PlainText {
            objectName: "sheetTitle"
            text: "Save as Template"
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
        }
        PlainText {
            Layout.fillWidth: true
            text: "Save your current report generation settings as a reusable template."
            wrapMode: Text.Wrap
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
        TextField {
            objectName: "templateNameField"
            Layout.fillWidth: true
            focus: true
            placeholderText: "Template name"
            text: root.model.templateName
            Accessible.name: "Template name"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Enter a descriptive name for this template"
            onTextEdited: root.model.templateName = text
            // Return saves nothing: the name is only stored through Save.
            Keys.onReturnPressed: (event) => event.accepted = true
            Keys.onEnterPressed: (event) => event.accepted = true
        }
        SheetNoticeRow {
            objectName: "saveError"
            visible: root.model.errorText.length > 0
            icon: "warning"
            tint: Theme.orangeLabel
            text: root.model.errorText
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: root.model.cancel()
                Keys.onReturnPressed: clicked()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "saveButton"
                text: "Save"
                highlighted: true
                enabled: root.model.canSave
                Accessible.name: "Save template"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Save the current parameters as a template"
                onClicked: root.model.save()
                Keys.onReturnPressed: clicked()
            }
        }
    }
}
