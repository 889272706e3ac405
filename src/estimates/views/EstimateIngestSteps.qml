import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Estimates

// The screens of the ingest's four steps.
StackLayout {
    id: steps

    required property EstimateIngestSheetModel model

    currentIndex: steps.model.step

    component Check: RowLayout {
        id: check
        property string icon
        property string text
        spacing: 6
        VeltoPhIcon { icon: check.icon; weight: VeltoIconWeight.Regular; size: 16; foreground: Theme.primary }
        PlainText { text: check.text }
    }
    component Headline: PlainText { font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold }
    component Tiles: Row {
        id: tiles
        property var values: []
        spacing: 10
        Repeater {
            model: tiles.values
            delegate: Rectangle {
                id: tile
                required property var modelData
                width: Math.max(0, (tiles.width - 30) / 4)
                height: tileColumn.implicitHeight + 24
                radius: Theme.cardRadius
                color: Theme.cardBackground
                ColumnLayout {
                    id: tileColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    VeltoPhIcon { icon: tile.modelData.icon; weight: VeltoIconWeight.Regular; size: 16; foreground: Theme.orange }
                    PlainText {
                        objectName: "tile_" + tile.modelData.title
                        text: tile.modelData.value
                        font.pixelSize: Theme.title1Size
                        font.weight: Font.Bold
                    }
                    PlainText { text: tile.modelData.title; color: Theme.secondary; font.pixelSize: Theme.captionSize }
                }
            }
        }
    }

    // Import
    ColumnLayout {
        spacing: 18
        Headline { text: qsTr("Import an estimate") }
        PlainText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Theme.secondary
            text: qsTr("Choose a PDF, text, markdown, or CSV estimate. Velto will extract scope, hours, amounts, and map the work to your workspace categories.")
        }
        Button {
            objectName: "chooseFileButton"
            highlighted: true
            iconName: "folder-plus"
            text: qsTr("Choose Estimate File")
            font.pixelSize: Theme.subheadlineSize
            onClicked: steps.model.chooseDocument()
        }
        Rectangle {
            visible: steps.model.fileName.length > 0
            implicitWidth: fileLabel.implicitWidth + 20
            implicitHeight: fileLabel.implicitHeight + 20
            radius: Theme.rowRadius
            color: Theme.cardBackground
            RowLayout {
                id: fileLabel
                anchors.centerIn: parent
                spacing: 6
                VeltoPhIcon { icon: "file-text"; weight: VeltoIconWeight.Regular; size: 16; foreground: Theme.primary }
                PlainText { objectName: "fileName"; text: steps.model.fileName; font.pixelSize: Theme.calloutSize }
            }
        }
        PlainText {
            objectName: "processingError"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            text: steps.model.processingError
            color: Theme.error
            font.pixelSize: Theme.captionSize
        }
        Item { Layout.fillHeight: true }
    }

    // Digest
    ScrollView {
        id: digestScroll
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            width: digestScroll.availableWidth
            spacing: 18
            Headline { text: qsTr("Digest Summary") }
            Tiles { Layout.fillWidth: true; values: steps.model.tiles }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                PlainText {
                    text: qsTr("Extracted work-category budgets")
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: steps.model.categoryRows
                    delegate: RowLayout {
                        id: categoryRow
                        required property int index
                        required property string name
                        required property string colorHex
                        required property string hours
                        required property string amount
                        spacing: 8
                        Rectangle { implicitWidth: 8; implicitHeight: 8; radius: Theme.smallRadius; color: HexColor.fromHex(categoryRow.colorHex) }
                        PlainText { Layout.preferredWidth: 150; text: categoryRow.name; elide: Text.ElideRight }
                        TextField {
                            objectName: "categoryHours_" + categoryRow.index
                            Layout.preferredWidth: 90
                            placeholderText: qsTr("Hours")
                            text: categoryRow.hours
                            onTextEdited: steps.model.setCategoryHours(categoryRow.index, text)
                        }
                        TextField {
                            objectName: "categoryAmount_" + categoryRow.index
                            Layout.preferredWidth: 110
                            placeholderText: qsTr("Amount")
                            text: categoryRow.amount
                            onTextEdited: steps.model.setCategoryAmount(categoryRow.index, text)
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: steps.model.rawText.length > 0
                spacing: 6
                Button {
                    id: disclosure
                    objectName: "rawTextDisclosure"
                    flat: true
                    checkable: true
                    text: (checked ? "▾ " : "▸ ") + qsTr("Original estimate text")
                }
                TextEdit {
                    Layout.fillWidth: true
                    visible: disclosure.checked
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: steps.model.rawText
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                }
            }
        }
    }

    // Review lines
    ColumnLayout {
        spacing: 12
        Headline { text: qsTr("Review estimate line items") }
        PlainText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            text: qsTr("Line items are retained for review only. Velto saves category budgets; working tasks stay user-created and do not define estimate structure.")
        }
        ListView {
            objectName: "lineItemList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: steps.model.lineItems
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: line
                required property int index
                required property string name
                required property int categoryIndex
                required property string hours
                required property bool isSelected
                width: ListView.view.width
                implicitHeight: lineRow.implicitHeight + 20
                radius: Theme.rowRadius
                color: Theme.cardBackground
                RowLayout {
                    id: lineRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    CheckBox {
                        Accessible.name: qsTr("Take over")
                        checked: line.isSelected
                        onToggled: steps.model.setLineSelected(line.index, checked)
                    }
                    TextField {
                        Layout.fillWidth: true
                        placeholderText: qsTr("Task name")
                        text: line.name
                        onTextEdited: steps.model.setLineName(line.index, text)
                    }
                    ComboBox {
                        Layout.preferredWidth: 150
                        Accessible.name: qsTr("Category")
                        model: steps.model.categoryNames
                        currentIndex: line.categoryIndex
                        onActivated: index => steps.model.setLineCategory(line.index, index)
                    }
                    TextField {
                        Layout.preferredWidth: 70
                        placeholderText: qsTr("Hours")
                        text: line.hours
                        onTextEdited: steps.model.setLineHours(line.index, text)
                    }
                    PlainText {
                        Layout.preferredWidth: 70
                        text: qsTr("Line item")
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    // Save
    ColumnLayout {
        spacing: 16
        Headline { text: qsTr("Ready to save") }
        PlainText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Theme.secondary
            text: qsTr("This will save the project estimate as work-category budgets. It will not create or mutate timer tasks.")
        }
        Tiles { Layout.fillWidth: true; values: steps.model.tiles }
        ColumnLayout {
            spacing: 6
            Check { icon: "stack"; text: steps.model.budgetCountText }
            Check { icon: "list-checks"; text: steps.model.lineItemCountText }
            Check { icon: "link"; text: qsTr("Actuals will compare against categories rather than volatile tasks") }
        }
        Item { Layout.fillHeight: true }
    }
}
