import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// The builder's contingency presets, cost breakdown, summary box, scope notes and summary line.
ColumnLayout {
    id: figures

    required property NewEstimateSheetModel model
    required property color builderAccent

    spacing: 22

    component SmallCaps: PlainText {
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        font.letterSpacing: 1.6
    }
    component FigureRow: Rectangle {
        id: figureRow
        property string label
        property string value
        property string valueName
        Layout.fillWidth: true
        implicitHeight: 44
        color: "transparent"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            PlainText { text: figureRow.label; color: Theme.secondary }
            Item { Layout.fillWidth: true }
            PlainText {
                objectName: figureRow.valueName
                text: figureRow.value
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
                font.family: "monospace"
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.separator }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            PlainText { text: qsTr("Contingency / buffer"); font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
            PlainText {
                objectName: "contingencyHeader"
                text: figures.model.contingencyHeader
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: figures.model.contingencyPresets
                delegate: AbstractButton {
                    id: preset
                    required property var modelData
                    objectName: "contingency_" + modelData.percent
                    Layout.fillWidth: true
                    activeFocusOnTab: true
                    implicitHeight: 36
                    onClicked: figures.model.chooseContingency(modelData.percent)
                    Keys.onSpacePressed: clicked()
                    contentItem: Item {}
                    background: Rectangle {
                        radius: Theme.rowRadius
                        color: preset.modelData.selected ? figures.builderAccent : Theme.controlBackground
                        border.width: 1
                        border.color: preset.modelData.selected ? "transparent" : Qt.alpha(Theme.primary, 0.2)
                        FocusRing { visible: preset.visualFocus }
                        PlainText {
                            anchors.centerIn: parent
                            text: preset.modelData.label
                            color: preset.modelData.selected ? Theme.textOnAccent : Theme.secondary
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        opacity: figures.model.hasParsedLines ? 1 : 0.35
        SmallCaps { text: qsTr("COST BREAKDOWN") }
        Item {
            id: bar
            Layout.fillWidth: true
            implicitHeight: 10
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.softFill
            }
            Row {
                id: segments
                anchors.fill: parent
                Repeater {
                    model: figures.model.breakdown
                    delegate: Rectangle {
                        required property var modelData
                        height: bar.height
                        width: figures.model.breakdown.length === 1 ? bar.width
                                                                     : Math.max(3, bar.width * modelData.share)
                        color: HexColor.fromHex(modelData.colorHex)
                    }
                }
            }
        }
        FlowLayout {
            objectName: "breakdownLegend"
            Layout.fillWidth: true
            spacing: 10
            rowSpacing: 7
            Repeater {
                model: figures.model.breakdown
                delegate: Row {
                    required property var modelData
                    spacing: 5
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8; radius: Theme.smallRadius
                        color: HexColor.fromHex(parent.modelData.colorHex)
                    }
                    PlainText {
                        text: parent.modelData.legend
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight
        radius: Theme.sheetRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.separator
        clip: true
        ColumnLayout {
            id: box
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 42
                color: Qt.alpha(Theme.controlBackground, 0.6)
                radius: Theme.sheetRadius
                SmallCaps { anchors.verticalCenter: parent.verticalCenter; x: 14; text: qsTr("ESTIMATE SUMMARY") }
            }
            FigureRow { label: qsTr("Total estimated hours"); value: figures.model.totalHoursText; valueName: "summaryHours" }
            FigureRow { label: qsTr("Estimated cost (before buffer)"); value: figures.model.laborText; valueName: "summaryLabor" }
            FigureRow {
                label: figures.model.contingencyLabel
                value: figures.model.contingencyAmountText
                valueName: "summaryContingency"
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 58
                color: Qt.alpha(figures.builderAccent, 0.28)
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    PlainText { text: qsTr("Total estimate"); font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold }
                    Item { Layout.fillWidth: true }
                    PlainText {
                        objectName: "summaryTotal"
                        text: figures.model.totalText
                        font.pixelSize: Theme.displaySize
                        font.weight: Font.Bold
                        font.family: "monospace"
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        PlainText { text: qsTr("Scope notes"); font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold }
        TextArea {
            objectName: "scopeNotes"
            Layout.fillWidth: true
            Layout.minimumHeight: 92
            wrapMode: TextEdit.Wrap
            text: figures.model.scopeNotes
            onTextChanged: if (text !== figures.model.scopeNotes) figures.model.scopeNotes = text
        }
    }

    PlainText {
        objectName: "summarySentence"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: figures.model.summarySentence
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
    }
}
