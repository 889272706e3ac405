import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto.Controls

// Chooses a colour stored as hex text: a grid of preset swatches and the system colour picker.
// A preset writes its own text; a picked colour writes HexColor.hexString of it. Every choice
// writes `selectedHex` and then emits selectionChanged().
ColumnLayout {
    id: root

    property string title
    property string selectedHex
    property var presetColors: HexColor.defaultColorPresets
    property int columns: 8
    property real swatchSize: 22

    signal selectionChanged()

    function choose(hex) {
        selectedHex = hex;
        selectionChanged();
    }

    spacing: 6

    PlainText {
        objectName: "colorFieldTitle"
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: AppColorScheme.secondary
    }

    Grid {
        objectName: "swatchGrid"
        columns: root.columns
        rowSpacing: 8
        columnSpacing: 8

        Repeater {
            model: root.presetColors

            delegate: AbstractButton {
                id: swatch
                required property string modelData
                required property int index
                // Exact text: case, number sign and spaces count.
                readonly property real ringWidth: modelData === root.selectedHex ? 2 : 0

                objectName: "swatch" + index
                implicitWidth: root.swatchSize
                implicitHeight: root.swatchSize
                focusPolicy: Qt.TabFocus
                Accessible.name: modelData

                contentItem: Item {}
                background: Rectangle {
                    radius: width / 2
                    color: HexColor.fromHex(swatch.modelData)

                    // The ring sits centred on the circle's edge, half outside it.
                    Rectangle {
                        readonly property real lineWidth: swatch.ringWidth > 0 ? swatch.ringWidth
                                                                             : (swatch.visualFocus ? 1 : 0)
                        anchors.fill: parent
                        anchors.margins: -lineWidth / 2
                        radius: width / 2
                        color: "transparent"
                        visible: lineWidth > 0
                        border.width: lineWidth
                        border.color: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g,
                                              AppColorScheme.primary.b, 0.35)
                    }
                }
                onClicked: root.choose(modelData)
            }
        }
    }

    RowLayout {
        spacing: 8

        AbstractButton {
            objectName: "customColorButton"
            implicitWidth: 36
            implicitHeight: 20
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTr("Custom")
            contentItem: Item {}
            background: Rectangle {
                radius: Theme.smallRadius
                color: AppColorScheme.controlBackground
                border.width: 1
                border.color: Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g, AppColorScheme.primary.b, 0.2)
                Rectangle {
                    objectName: "customColorSwatch"
                    anchors.fill: parent
                    anchors.margins: 3
                    radius: Theme.tinyRadius
                    color: HexColor.fromHex(root.selectedHex)
                }
            }
            onClicked: {
                colorDialog.selectedColor = HexColor.fromHex(root.selectedHex);
                colorDialog.open();
            }
        }

        PlainText {
            objectName: "selectedHexText"
            text: root.selectedHex
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.family: "monospace"
            color: AppColorScheme.secondary
        }
    }

    ColorDialog {
        id: colorDialog
        objectName: "colorDialog"
        // A field created before it is placed in a window finds no parent window by itself.
        parentWindow: root.Window.window
        onAccepted: root.choose(HexColor.hexString(selectedColor))
    }
}
