import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.AIReportSheets

// The sharing sheet, 400 wide: the report, the sync notice while it cannot be shared, the link's
// lifetime and the summary switch, the error, and once a link exists the link with Copy and
// "Share by e-mail". 420 high until then; afterwards as high as its content, with Done in place of
// the button row. Escape closes.
FocusScope {
    id: root

    required property AIReportSharingModel model
    readonly property bool hasLink: root.model.shareLink.length > 0

    objectName: "sharingSheet"
    width: 400
    implicitWidth: 400
    implicitHeight: root.hasLink ? column.implicitHeight + 40 : 420
    height: implicitHeight
    focus: true
    Keys.onEscapePressed: root.model.close()

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        radius: Theme.sheetRadius
        border.width: 1
        border.color: Theme.separator
    }

    component SmallIconButton: Button {
        property string help: ""
        implicitWidth: 30
        implicitHeight: 26
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: help
        Keys.onReturnPressed: clicked()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        RowLayout {
            spacing: 8
            VeltoPhIcon {
                icon: "export"
                weight: VeltoIconWeight.Regular
                size: 20
                foreground: Theme.primary
            }
            PlainText {
                objectName: "sheetTitle"
                text: "Share Report"
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            PlainText {
                objectName: "reportTitle"
                Layout.fillWidth: true
                text: root.model.title
                wrapMode: Text.Wrap
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
            }
            PlainText {
                text: root.model.dateRange
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
            }
        }

        SheetNoticeRow {
            objectName: "syncNotice"
            visible: !root.model.canShare
            icon: "warning"
            tint: Theme.yellowLabel
            text: "This report must be synced to the cloud before it can be shared. Please wait for sync to complete."
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                PlainText {
                    text: "Link Expires After"
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                }
                SegmentedPicker {
                    objectName: "expirationPicker"
                    Layout.fillWidth: true
                    model: root.model.expirationTitles
                    currentIndex: root.model.expirationIndex
                    Accessible.name: "Link expiration"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "How long the sharing link will remain active"
                    property bool hovered: expirationHover.hovered
                    HoverHandler { id: expirationHover }
                    onActivated: (index) => root.model.expirationIndex = index
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        text: "Include Summary"
                        font.pixelSize: Theme.calloutSize
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: "Recipients will see the report summary before viewing full content"
                        wrapMode: Text.Wrap
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                    }
                }
                Switch {
                    objectName: "summarySwitch"
                    tint: Theme.greenLabel
                    checked: root.model.includeSummary
                    Accessible.name: "Include summary in shared report"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Toggle whether the shared report includes a summary preview"
                    onToggled: root.model.includeSummary = checked
                }
            }
        }

        SheetNoticeRow {
            objectName: "errorRow"
            visible: root.model.shareError.length > 0
            icon: "warning"
            tint: Theme.orangeLabel
            text: root.model.shareError
        }

        ColumnLayout {
            objectName: "linkSection"
            Layout.fillWidth: true
            visible: root.hasLink
            spacing: 8
            PlainText {
                text: "Share Link"
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
                Accessible.role: Accessible.Heading
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: linkRow.implicitHeight + 16
                radius: Theme.radius
                color: Theme.controlBackground
                border.width: Theme.dark ? 0 : 1
                border.color: Theme.separator
                RowLayout {
                    id: linkRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 6
                    TextEdit {
                        id: linkText
                        objectName: "linkText"
                        // Two lines at most, cut in the middle; Copy and e-mail take the whole link.
                        readonly property int fitting: Math.max(16, 2 * Math.floor(width / Math.max(1, linkMetrics.averageCharacterWidth)) - 1)
                        readonly property string whole: root.model.shareLink
                        Layout.fillWidth: true
                        text: whole.length <= fitting ? whole
                              : whole.slice(0, Math.ceil((fitting - 1) / 2)) + "\u2026" + whole.slice(whole.length - Math.floor((fitting - 1) / 2))
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnPress: false
                        wrapMode: TextEdit.WrapAnywhere
                        color: Theme.primary
                        selectionColor: Theme.selection
                        font.family: "monospace"
                        font.pixelSize: Theme.calloutSize
                        Accessible.name: whole
                        FontMetrics {
                            id: linkMetrics
                            font: linkText.font
                        }
                    }
                    SmallIconButton {
                        objectName: "copyButton"
                        iconName: "copy"
                        help: "Copy share link to clipboard"
                        Accessible.name: "Copy share link"
                        onClicked: root.model.copyToClipboard()
                    }
                    SmallIconButton {
                        objectName: "emailButton"
                        iconName: "envelope-simple"
                        help: "Share by e-mail"
                        Accessible.name: "Share by e-mail"
                        onClicked: root.model.shareByEmail()
                    }
                }
            }
            RowLayout {
                spacing: 6
                VeltoPhIcon {
                    icon: "shield-check"
                    weight: VeltoIconWeight.Regular
                    size: 11
                    foreground: Theme.secondary
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Anyone with this link can view the report until it expires."
                    wrapMode: Text.Wrap
                    color: Theme.secondary
                    font.pixelSize: Theme.footnoteSize
                }
            }
        }

        Item { Layout.fillHeight: true; visible: !root.hasLink }

        RowLayout {
            objectName: "buttonRow"
            Layout.fillWidth: true
            visible: !root.hasLink
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                Accessible.name: "Cancel sharing"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Cancel sharing"
                onClicked: root.model.close()
                Keys.onReturnPressed: clicked()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "createButton"
                highlighted: true
                enabled: !root.model.isGeneratingLink && root.model.canShare
                text: root.model.isGeneratingLink ? "Generating\u2026" : "Create Share Link"
                iconName: root.model.isGeneratingLink ? "" : "link"
                leftPadding: root.model.isGeneratingLink ? 30 : 12
                Accessible.name: "Create share link for report"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.model.createTooltip
                onClicked: root.model.createShareLink()
                Keys.onReturnPressed: clicked()
                Spinner {
                    objectName: "generatingSpinner"
                    visible: root.model.isGeneratingLink
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    size: 14
                    color: Theme.textOnAccent
                }
            }
        }

        RowLayout {
            objectName: "doneRow"
            Layout.fillWidth: true
            visible: root.hasLink
            Item { Layout.fillWidth: true }
            Button {
                objectName: "doneButton"
                text: "Done"
                highlighted: true
                Accessible.name: "Close sharing"
                onClicked: root.model.close()
                Keys.onReturnPressed: clicked()
            }
        }
    }

    Rectangle {
        objectName: "copiedToast"
        visible: opacity > 0
        opacity: root.model.showCopiedToast ? 1 : 0
        // Beside Done, in the sheet's last row, so it covers nothing.
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.model.showCopiedToast ? 18 : 6
        implicitWidth: toastRow.implicitWidth + 28
        implicitHeight: toastRow.implicitHeight + 16
        radius: Theme.rowRadius
        color: Theme.popupBackground
        border.width: 1
        border.color: Theme.separator
        Behavior on opacity { NumberAnimation { duration: 160 } }
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 160 } }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "Link copied to clipboard"
        RowLayout {
            id: toastRow
            anchors.centerIn: parent
            spacing: 6
            VeltoPhIcon {
                icon: "check-circle"
                weight: VeltoIconWeight.Fill
                size: 16
                foreground: Theme.greenLabel
            }
            PlainText {
                text: "Link copied to clipboard"
                font.pixelSize: Theme.calloutSize
            }
        }
    }
}
