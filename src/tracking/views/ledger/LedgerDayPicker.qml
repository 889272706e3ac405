import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Ledger
import Velto.Controls

// The day being edited when there is no day strip to choose it from: typed as 2026-03-04, or
// stepped with the arrows (keys or buttons).
RowLayout {
    id: root

    required property LedgerDayEditor dayEditor

    spacing: 8

    PlainText {
        text: "Day"
        textFormat: Text.PlainText
        font.pixelSize: Theme.captionSize
        font.weight: Font.Medium
        color: Theme.secondary
    }
    Rectangle {
        Layout.preferredWidth: 140
        implicitHeight: 26
        radius: Theme.radius
        color: Theme.controlBackground
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.15)

        RowLayout {
            anchors.fill: parent
            spacing: 0
            TextField {
                id: field
                objectName: "dayField"
                Layout.fillWidth: true
                Accessible.name: "Day"
                text: root.dayEditor.dayText
                font.pixelSize: Theme.calloutSize
                color: Theme.primary
                leftPadding: 8
                rightPadding: 2
                topPadding: 4
                bottomPadding: 4
                background: null
                onEditingFinished: root.dayEditor.setDayText(text)
                Keys.onUpPressed: root.dayEditor.stepDay(1)
                Keys.onDownPressed: root.dayEditor.stepDay(-1)
                Connections {
                    target: root.dayEditor
                    function onDayChanged() { field.text = root.dayEditor.dayText }
                }
            }
            Repeater {
                model: [{ icon: "caret-left", step: -1, tip: "Previous day" }, { icon: "caret-right", step: 1, tip: "Next day" }]
                delegate: AbstractButton {
                    id: stepButton
                    required property var modelData
                    Layout.preferredWidth: 22
                    Layout.fillHeight: true
                    focusPolicy: Qt.NoFocus
                    Accessible.name: modelData.tip
                    onClicked: root.dayEditor.stepDay(modelData.step)
                    contentItem: Item {
                        VeltoPhIcon {
                            anchors.centerIn: parent
                            icon: stepButton.modelData.icon
                            weight: VeltoIconWeight.Regular
                            size: 12
                            foreground: Theme.secondary
                        }
                    }
                    background: null
                }
            }
        }
    }
}
