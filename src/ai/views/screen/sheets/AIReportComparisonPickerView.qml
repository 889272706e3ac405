import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.AIReportSheets

// The comparison picker, 560 × 390: a first report, a second among those equivalent to it, the
// reason a comparison is not possible, and Compare. Escape cancels.
FocusScope {
    id: root

    required property AIReportComparisonPickerModel model

    objectName: "comparisonPicker"
    width: 560
    height: 390
    implicitWidth: 560
    implicitHeight: 390
    focus: true
    Keys.onEscapePressed: root.model.cancel()

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    component SectionCaption: PlainText {
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                PlainText {
                    objectName: "sheetTitle"
                    text: "Compare Reports"
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Select two equivalent reports: same type, date range, client, project, and layout"
                    wrapMode: Text.Wrap
                    color: Theme.secondary
                    font.pixelSize: Theme.calloutSize
                }
            }
            Button {
                objectName: "cancelButton"
                Layout.alignment: Qt.AlignTop
                text: "Cancel"
                Accessible.name: "Cancel comparison"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Cancel report comparison"
                onClicked: root.model.cancel()
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            SectionCaption { text: "FIRST REPORT" }
            ReportOptionPicker {
                objectName: "firstPicker"
                focus: true
                options: root.model.firstOptions
                selectedIndex: root.model.firstIndex
                help: "Select the first report for comparison"
                Accessible.name: "Select first report"
                onChosen: (index) => root.model.chooseFirst(index)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            SectionCaption { text: "SECOND REPORT" }
            ReportOptionPicker {
                objectName: "secondPicker"
                options: root.model.secondOptions
                selectedIndex: root.model.secondIndex
                help: "Select the second report for comparison"
                Accessible.name: "Select second report"
                onChosen: (index) => root.model.chooseSecond(index)
            }
        }

        RowLayout {
            objectName: "statusRow"
            Layout.fillWidth: true
            visible: root.model.statusText.length > 0
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: root.model.statusAccessibleName
            VeltoPhIcon {
                icon: "warning"
                weight: VeltoIconWeight.Fill
                size: 16
                foreground: Theme.orangeLabel
            }
            PlainText {
                objectName: "statusText"
                Layout.fillWidth: true
                text: root.model.statusText
                wrapMode: Text.Wrap
                color: Theme.orangeLabel
                font.pixelSize: Theme.captionSize
            }
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "compareButton"
                text: "Compare"
                highlighted: true
                enabled: root.model.compareEnabled
                Accessible.name: "Start comparison"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Open the comparison view with the selected reports"
                onClicked: root.model.compare()
                Keys.onReturnPressed: clicked()
            }
        }
    }
}
