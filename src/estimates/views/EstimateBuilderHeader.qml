import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// The builder's recipient block with its optional links, the estimate's name and the template chips.
ColumnLayout {
    id: header

    required property NewEstimateSheetModel model
    required property color builderAccent

    spacing: 22

    component SmallCaps: PlainText {
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        font.letterSpacing: 1.6
    }
    component FieldLabel: PlainText {
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        SmallCaps { text: qsTr("RECIPIENT") }
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 6
                FieldLabel { text: qsTr("Prospect / recipient") }
                TextField {
                    objectName: "prospectField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Northwind Studio / Dana Whitfield")
                    text: header.model.prospectName
                    onTextEdited: header.model.prospectName = text
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 6
                FieldLabel { text: qsTr("Existing client (optional)") }
                ComboBox {
                    objectName: "clientPicker"
                    Layout.fillWidth: true
                    Accessible.name: qsTr("Existing client")
                    model: header.model.clientOptions
                    textRole: "name"
                    currentIndex: header.model.selectedClientRow
                    onActivated: index => header.model.chooseClient(index)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 6
                FieldLabel { text: qsTr("Existing project (optional)") }
                ComboBox {
                    objectName: "projectPicker"
                    Layout.fillWidth: true
                    Accessible.name: qsTr("Existing project")
                    model: header.model.projectOptions
                    textRole: "name"
                    currentIndex: header.model.selectedProjectRow
                    onActivated: index => header.model.chooseProject(index)
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        FieldLabel { text: qsTr("Project / estimate name") }
        TextField {
            objectName: "titleField"
            Layout.fillWidth: true
            placeholderText: qsTr("New Project")
            font.pixelSize: Theme.title3Size
            text: header.model.estimateTitle
            onTextEdited: header.model.estimateTitle = text
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        PlainText {
            text: qsTr("Start from a template")
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
        }
        RowLayout {
            spacing: 8
            Repeater {
                model: header.model.templates
                delegate: AbstractButton {
                    id: chip
                    required property var modelData
                    objectName: "templateChip_" + modelData.raw
                    activeFocusOnTab: true
                    implicitWidth: Math.max(110, label.implicitWidth + 24)
                    implicitHeight: label.implicitHeight + 16
                    onClicked: header.model.selectTemplate(modelData.raw)
                    Keys.onSpacePressed: clicked()
                    contentItem: Item {}
                    background: Rectangle {
                        radius: Theme.rowRadius
                        color: chip.modelData.selected ? header.builderAccent : Theme.controlBackground
                        border.width: 1
                        border.color: chip.modelData.selected ? "transparent" : Qt.alpha(Theme.primary, 0.2)
                        FocusRing { visible: chip.visualFocus }
                        PlainText {
                            id: label
                            anchors.centerIn: parent
                            text: chip.modelData.title
                            color: chip.modelData.selected ? Theme.textOnAccent : Theme.primary
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
