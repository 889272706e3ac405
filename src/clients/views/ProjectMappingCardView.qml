import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// One provider's mapping of the project: a lettered tile of our own, title, description and
// whether the project is mapped; for a connected provider the picker, Connect / Update and
// Remove; otherwise how to connect. The service's error for this provider shows below.
Rectangle {
    id: card

    required property ProjectMappingCard mapping

    objectName: "mappingCard" + mapping.providerName
    implicitHeight: column.implicitHeight + 28
    radius: Theme.panelRadius
    color: Qt.alpha(Theme.cardBackground, 0.55)
    Component.onCompleted: mapping.load()

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: Theme.cardRadius
                color: Qt.alpha(Theme.textOnColour, 0.9)
                border.width: 1
                border.color: ChartStyle.separator(0.4)
                PlainText {
                    anchors.centerIn: parent
                    text: card.mapping.logoLetter
                    font.pixelSize: Theme.title1Size
                    font.bold: true
                    color: card.mapping.providerName === "Asana" ? Theme.asanaBrand : Theme.linearBrand
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                PlainText { text: card.mapping.title; font.pixelSize: Theme.bodySize; font.weight: Font.DemiBold }
                PlainText {
                    Layout.fillWidth: true
                    text: card.mapping.description
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.calloutSize
                    color: Theme.secondary
                }
            }
            Rectangle {
                objectName: "mappingBadge"
                readonly property color tone: card.mapping.isMapped ? Theme.green : Theme.orange
                Layout.alignment: Qt.AlignTop
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: badgeText.implicitHeight + 8
                radius: height / 2
                color: Qt.alpha(tone, 0.1)
                PlainText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.mapping.isMapped ? qsTr("Connected") : qsTr("Not connected")
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: parent.tone
                }
            }
        }

        RowLayout {
            visible: card.mapping.isConnected
            Layout.fillWidth: true
            spacing: 10
            ComboBox {
                objectName: "mappingPicker"
                Layout.fillWidth: true
                Layout.maximumWidth: 360
                Accessible.name: card.mapping.providerName + qsTr(" project")
                model: card.mapping.options
                textRole: "label"
                valueRole: "value"
                currentIndex: card.mapping.selectedIndex
                onActivated: index => card.mapping.selectedId = card.mapping.options[index].value
            }
            Button {
                objectName: "mappingSaveButton"
                highlighted: true
                enabled: card.mapping.canSave
                text: card.mapping.isSaving ? "" : card.mapping.saveLabel
                onClicked: card.mapping.save()
                Spinner { anchors.centerIn: parent; visible: card.mapping.isSaving; size: 12 }
            }
            Button {
                objectName: "mappingRemoveButton"
                visible: card.mapping.isMapped
                destructive: true
                enabled: card.mapping.canRemove
                text: qsTr("Remove")
                ToolTip.visible: hovered && !enabled && card.mapping.removeDisabledReason.length > 0
                ToolTip.text: card.mapping.removeDisabledReason
                onClicked: card.mapping.remove()
            }
            Item { Layout.fillWidth: true }
        }
        PlainText {
            objectName: "mappedCaption"
            visible: card.mapping.isConnected && card.mapping.isMapped
            Layout.fillWidth: true
            text: card.mapping.mappedCaption
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
        PlainText {
            objectName: "connectHint"
            visible: !card.mapping.isConnected
            Layout.fillWidth: true
            text: card.mapping.connectHint
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
        PlainText {
            objectName: "mappingError"
            visible: text.length > 0
            Layout.fillWidth: true
            text: card.mapping.errorText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: Theme.red
        }
    }
}
