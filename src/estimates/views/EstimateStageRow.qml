import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// One stage: description, category, hours, rate, subtotal and remove, then its milestone line.
ColumnLayout {
    id: row

    required property NewEstimateSheetModel sheetModel
    required property int index
    required property string description
    required property int categoryIndex
    required property string colorHex
    required property string hours
    required property string rate
    required property string subtotalText
    required property bool hasMilestone
    required property string milestoneTitle
    required property date milestoneDate
    required property bool canRemove

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        TextField {
            objectName: "stageDescription"
            Layout.fillWidth: true
            placeholderText: qsTr("Stage description")
            text: row.description
            onTextEdited: row.sheetModel.setDescription(row.index, text)
        }
        ComboBox {
            objectName: "stageCategory"
            Layout.preferredWidth: 170
            Accessible.name: qsTr("Category")
            model: row.sheetModel.categoryOptions
            textRole: "name"
            currentIndex: row.categoryIndex
            onActivated: index => row.sheetModel.setCategory(row.index, index)
        }
        TextField {
            objectName: "stageHours"
            Layout.preferredWidth: 84
            horizontalAlignment: TextInput.AlignRight
            placeholderText: "0"
            text: row.hours
            onTextEdited: row.sheetModel.setHours(row.index, text)
        }
        TextField {
            objectName: "stageRate"
            Layout.preferredWidth: 96
            horizontalAlignment: TextInput.AlignRight
            placeholderText: "0"
            text: row.rate
            onTextEdited: row.sheetModel.setRate(row.index, text)
        }
        RowLayout {
            // Its text fills the cell, which must not make the cell take the row's spare width.
            Layout.fillWidth: false
            Layout.preferredWidth: 110
            Layout.maximumWidth: 110
            spacing: 6
            Rectangle {
                implicitWidth: 7
                implicitHeight: 7
                radius: width / 2
                color: HexColor.fromHex(row.colorHex)
            }
            PlainText {
                objectName: "stageSubtotal"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.subtotalText
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
                font.family: "monospace"
            }
        }
        Button {
            objectName: "removeStage"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            flat: true
            enabled: row.canRemove
            iconName: "x"
            Accessible.name: qsTr("Remove stage")
            ToolTip.visible: hovered && !row.canRemove
            ToolTip.text: qsTr("An estimate keeps at least one stage")
            onClicked: row.sheetModel.removeStage(row.index)
        }
        Item { implicitWidth: 2 }
    }

    Button {
        objectName: "addMilestone"
        visible: !row.hasMilestone
        flat: true
        leftPadding: 10
        iconName: "flag"
        text: qsTr("Add milestone after this stage")
        font.pixelSize: Theme.calloutSize
        onClicked: row.sheetModel.addMilestone(row.index)
    }

    Rectangle {
        visible: row.hasMilestone
        Layout.fillWidth: true
        implicitHeight: milestone.implicitHeight + 16
        radius: Theme.rowRadius
        color: Qt.alpha(Theme.orange, 0.08)
        RowLayout {
            id: milestone
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 8
            VeltoPhIcon { icon: "flag"; weight: VeltoIconWeight.Fill; size: 13; foreground: Theme.orange }
            TextField {
                objectName: "milestoneTitle"
                Layout.fillWidth: true
                placeholderText: qsTr("Milestone name")
                text: row.milestoneTitle
                onTextEdited: row.sheetModel.setMilestoneTitle(row.index, text)
            }
            DateField {
                objectName: "milestoneDate"
                Layout.preferredWidth: 170
                Accessible.name: qsTr("Target")
                value: row.milestoneDate
                onPicked: value => row.sheetModel.setMilestoneDate(row.index, value)
            }
            Button {
                objectName: "removeMilestone"
                flat: true
                text: qsTr("Remove milestone")
                onClicked: row.sheetModel.removeMilestone(row.index)
            }
        }
    }
}
