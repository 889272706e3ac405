import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Tracking.LedgerRows
import Velto.Controls

// The running entry's Asana and Linear items: those linked to it and the suggestions for its
// project, each with Attach and, for web links, an open button. A notice stands in for the lists
// when the entry is not running, the feature is off, the project is not synced, a load failed or
// nothing is suggested.
ColumnLayout {
    id: root

    // Gone while the pane fades out after its entry stopped or left the day.
    required property RunningEntryTaskAssociationsModel associations

    function withAlpha(c, a) { return Qt.alpha(c, a); }
    readonly property color tertiary: withAlpha(Theme.primary, 0.3)
    readonly property color errorRed: Theme.red
    readonly property color linkedGreen: Theme.greenLabel

    spacing: 10

    component Notice: RowLayout {
        id: notice
        required property string icon
        required property string text
        property bool isError: false
        spacing: 8
        VeltoPhIcon {
            icon: notice.icon
            weight: VeltoIconWeight.Regular
            size: 14
            foreground: notice.isError ? root.withAlpha(root.errorRed, 0.55) : root.tertiary
        }
        PlainText {
            objectName: "noticeText"
            text: notice.text
            font.pixelSize: Theme.captionSize
            font.weight: Font.Medium
            color: notice.isError ? root.withAlpha(root.errorRed, 0.85) : Theme.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    component SectionTitle: PlainText {
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
        color: root.tertiary
        Layout.fillWidth: true
    }

    component ItemRow: Rectangle {
        id: itemRow
        required property var modelData
        radius: Theme.rowRadius
        color: root.withAlpha(Theme.controlBackground, 0.55)
        implicitHeight: itemLayout.implicitHeight + 12
        Layout.fillWidth: true

        RowLayout {
            id: itemLayout
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 8

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                RowLayout {
                    spacing: 5
                    Layout.fillWidth: true
                    PlainText {
                        text: itemRow.modelData.providerName
                        font.pixelSize: Theme.footnoteSize
                        font.weight: Font.DemiBold
                        color: Theme.secondary
                    }
                    PlainText {
                        objectName: "itemTitle"
                        text: itemRow.modelData.displayTitle
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                    }
                }
                PlainText {
                    visible: text !== ""
                    text: itemRow.modelData.subtitle
                    font.pixelSize: Theme.footnoteSize
                    color: root.tertiary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                }
            }

            AbstractButton {
                objectName: "openButton"
                visible: itemRow.modelData.canOpen
                implicitWidth: 22
                implicitHeight: 22
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: itemRow.modelData.openHelp
                ToolTip.delay: 600
                Accessible.name: itemRow.modelData.openHelp
                background: Item {}
                contentItem: Item {
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        icon: "arrow-square-out"
                        weight: VeltoIconWeight.Regular
                        size: 14
                        foreground: Theme.primary
                    }
                }
                onClicked: root.associations?.open(itemRow.modelData.suggestionId)
            }

            PlainText {
                objectName: "linkedMark"
                visible: itemRow.modelData.linked
                text: qsTr("Linked")
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.DemiBold
                color: root.linkedGreen
            }

            NeutralBorderedButtonStyle {
                id: attachButton
                objectName: "attachButton"
                visible: !itemRow.modelData.linked
                enabled: !(root.associations?.attaching ?? false)
                text: qsTr("Attach")
                font.pixelSize: Theme.captionSize
                topPadding: 3
                bottomPadding: 3
                contentItem: Item {
                    implicitWidth: attachText.implicitWidth
                    implicitHeight: attachText.implicitHeight
                    PlainText {
                        id: attachText
                        anchors.centerIn: parent
                        visible: !itemRow.modelData.attaching
                        text: attachButton.text
                        font: attachButton.font
                        color: Theme.primary
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: itemRow.modelData.attaching
                        running: visible
                        width: 14
                        height: 14
                    }
                }
                onClicked: root.associations?.attach(itemRow.modelData.suggestionId)
            }
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        VeltoPhIcon {
            icon: "link"
            weight: VeltoIconWeight.Regular
            size: 14
            foreground: root.tertiary
        }
        PlainText {
            text: qsTr("Task Associations")
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Item { Layout.fillWidth: true }
        BusyIndicator {
            objectName: "loadingSpinner"
            visible: (root.associations?.isLoading ?? false)
            running: visible
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        AbstractButton {
            objectName: "refreshButton"
            visible: !(root.associations?.isLoading ?? false)
            text: qsTr("Refresh")
            font.pixelSize: Theme.captionSize
            padding: 2
            background: Item {}
            contentItem: PlainText {
                text: parent.text
                font: parent.font
                color: accentText.color
            }
            AccentTextModifier { id: accentText }
            onClicked: root.associations?.refresh()
        }
    }

    Notice {
        objectName: "notice"
        visible: (root.associations?.content ?? "") !== "lists"
        icon: (root.associations?.noticeIcon ?? "")
        text: (root.associations?.noticeText ?? "")
        isError: (root.associations?.content ?? "") === "error"
        Layout.fillWidth: true
    }

    ColumnLayout {
        objectName: "lists"
        visible: (root.associations?.content ?? "") === "lists"
        spacing: 8
        Layout.fillWidth: true

        SectionTitle {
            visible: (root.associations?.linkedRows ?? []).length > 0
            text: qsTr("Linked to this running timer")
        }
        Repeater {
            objectName: "linkedRepeater"
            model: (root.associations?.linkedRows ?? [])
            delegate: ItemRow {}
        }
        SectionTitle {
            visible: (root.associations?.suggestionRows ?? []).length > 0
            text: qsTr("Suggestions from linked projects")
        }
        Repeater {
            objectName: "suggestionRepeater"
            model: (root.associations?.suggestionRows ?? [])
            delegate: ItemRow {}
        }
        Notice {
            objectName: "listError"
            visible: (root.associations?.errorMessage ?? "") !== ""
            icon: "warning"
            text: (root.associations?.errorMessage ?? "")
            isError: true
            Layout.fillWidth: true
        }
    }
}
