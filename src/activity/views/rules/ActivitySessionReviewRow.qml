import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Rules

// The review card of one captured session: which app, which window, how long and how it was
// classified, then the category picker and the three choices. While the card has the focus,
// Return is Remember, Ctrl+O is Apply once and Escape is Ignore; a key does nothing while its
// button is disabled or the picker's list is open (Escape then closes the list first).
FocusScope {
    id: card

    required property ActivityReviewCardModel card
    readonly property bool pickerOpen: picker.popup.visible

    signal accept(bool remember)
    signal ignore

    implicitHeight: frame.implicitHeight
    activeFocusOnTab: true

    function remember() { if (card.card.canAccept && !card.pickerOpen) card.accept(true); }
    function applyOnce() { if (card.card.canAccept && !card.pickerOpen) card.accept(false); }
    function ignoreNow() {
        if (card.pickerOpen)
            picker.popup.close();
        else
            card.ignore();
    }

    Keys.onReturnPressed: event => { event.accepted = true; card.remember(); }
    Keys.onEnterPressed: event => { event.accepted = true; card.remember(); }
    Keys.onEscapePressed: event => { event.accepted = true; card.ignoreNow(); }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_O && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true;
            card.applyOnce();
        }
    }

    Rectangle {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: body.implicitHeight + 28
        radius: Theme.sheetRadius
        color: Qt.alpha(Theme.controlBackground, 0.65)
        border.width: card.activeFocus ? 2 : 1
        border.color: card.activeFocus ? Theme.focusRing : Qt.alpha(Theme.primary, 0.08)

        ColumnLayout {
            id: body
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Item {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 36
                    implicitHeight: 36
                    Image {
                        objectName: "reviewAppIcon"
                        anchors.fill: parent
                        visible: card.card.appIconSource.toString().length > 0
                        source: card.card.appIconSource
                        sourceSize: Qt.size(72, 72)
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                    }
                    VeltoPhIcon {
                        anchors.centerIn: parent
                        visible: card.card.appIconSource.toString().length === 0
                        icon: "app-window"
                        weight: VeltoIconWeight.Bold
                        size: 22
                        foreground: Theme.secondary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 5
                    // The name takes what the badge leaves and is cut short only then.
                    Item {
                        id: nameRow
                        Layout.fillWidth: true
                        implicitHeight: Math.max(appNameText.implicitHeight, runningBadge.implicitHeight)
                        PlainText {
                            id: appNameText
                            objectName: "reviewAppName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth,
                                            nameRow.width - (runningBadge.visible ? runningBadge.width + 8 : 0))
                            text: card.card.appName
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.titleSize
                            font.weight: Font.DemiBold
                        }
                        Rectangle {
                            id: runningBadge
                            objectName: "runningBadge"
                            x: appNameText.width + 8
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.card.isRunning
                            width: runningText.implicitWidth + 12
                            height: runningText.implicitHeight + 4
                            implicitWidth: width
                            implicitHeight: height
                            radius: height / 2
                            color: Qt.alpha(Theme.greenLabel, 0.12)
                            PlainText {
                                id: runningText
                                anchors.centerIn: parent
                                text: qsTr("Currently running")
                                font.pixelSize: Theme.footnoteSize
                                font.weight: Font.Medium
                                color: Theme.greenLabel
                            }
                        }
                    }
                    PlainText {
                        objectName: "reviewWindowLine"
                        Layout.fillWidth: true
                        text: card.card.windowLine
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondary
                    }
                    PlainText {
                        objectName: "reviewReason"
                        Layout.fillWidth: true
                        visible: card.card.reason.length > 0
                        text: card.card.reason
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.captionSize
                        color: Theme.tertiary
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop | Qt.AlignRight
                    spacing: 4
                    PlainText {
                        objectName: "reviewDuration"
                        Layout.alignment: Qt.AlignRight
                        text: card.card.durationText
                        font.family: "monospace"
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondary
                    }
                    PlainText {
                        objectName: "reviewCategoryLine"
                        Layout.alignment: Qt.AlignRight
                        text: card.card.categoryLine
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondary
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
                opacity: 0.5
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: panel.implicitHeight + 24
                radius: Theme.cardRadius
                color: Qt.alpha(Theme.primary, 0.035)

                ColumnLayout {
                    id: panel
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            PlainText {
                                text: qsTr("Correct category")
                                font.pixelSize: Theme.calloutSize
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: qsTr("Pick the app’s category. Apply once updates matching review cards now; Remember also applies it automatically in the future.")
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.captionSize
                                color: Theme.secondary
                            }
                        }
                        ComboBox {
                            id: picker
                            objectName: "reviewCategoryPicker"
                            Layout.preferredWidth: 190
                            model: card.card.categoryNames
                            currentIndex: card.card.selectedIndex
                            displayText: currentIndex >= 0 ? currentText : ""
                            Accessible.name: qsTr("Category")
                            onActivated: index => card.card.selectedIndex = index
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        ReviewActionButton {
                            objectName: "rememberButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            enabled: card.card.canAccept
                            iconName: "link"
                            title: qsTr("Remember")
                            subtitle: qsTr("Always this app")
                            help: qsTr("Remember this category for matching activity. Press Return.")
                            fillColor: Theme.accent
                            borderColor: "transparent"
                            textColor: HexColor.contrastingForeground(Theme.accentHex)
                            subtitleColor: Qt.alpha(textColor, 0.82)
                            onClicked: card.remember()
                        }
                        ReviewActionButton {
                            objectName: "applyOnceButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            enabled: card.card.canAccept
                            iconName: "check-circle"
                            title: qsTr("Apply once")
                            subtitle: qsTr("This app now")
                            help: qsTr("Apply once. Press Ctrl+O.")
                            onClicked: card.applyOnce()
                        }
                        ReviewActionButton {
                            objectName: "ignoreButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            iconName: "x-circle"
                            title: qsTr("Ignore")
                            subtitle: qsTr("Never ask app")
                            help: qsTr("Ignore this app. Press Escape.")
                            onClicked: card.ignoreNow()
                        }
                    }
                }
            }
        }
    }
}
