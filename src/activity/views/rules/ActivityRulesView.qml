import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto.Controls
import Velto.Rules

// The Rules section: the header, the review of uncertain activity, then categories and app rules
// side by side, each column scrolling on its own. The new-rule sheet opens over it, modal.
FocusScope {
    id: view

    required property ActivityRulesModel model
    property bool showNewRuleSheet: false
    /// What the section is drawn on (the main window's detail card): the columns fade into it.
    property color surfaceColor: Theme.shellCard

    Component.onCompleted: {
        view.model.installImageProviders(view);
        view.model.prepareOnAppear();
    }

    // Where the window is too short for the review card and both columns, the page scrolls as a
    // whole; otherwise each column scrolls on its own.
    Flickable {
        id: pageScroll
        objectName: "rulesPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar { policy: pageScroll.interactive ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        ColumnLayout {
            id: page
            x: 20
            y: 20
            width: pageScroll.width - 40
            height: Math.max(pageScroll.height - 40, implicitHeight)
            spacing: 18

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                PlainText {
                    objectName: "rulesTitle"
                    text: qsTr("Categories & Rules")
                    font.pixelSize: Theme.largeTitleSize
                    font.weight: Font.DemiBold
                }
                PlainText {
                    Layout.fillWidth: true
                    text: qsTr("Manage your categories, teach Velto which apps and domains map to them, and review uncertain activity. Privacy and retention settings remain in Settings.")
                    wrapMode: Text.WordWrap
                    color: Theme.secondary
                }
                PlainText {
                    objectName: "rulesErrorLine"
                    Layout.fillWidth: true
                    visible: view.model.errorMessage.length > 0
                    text: view.model.errorMessage
                    elide: Text.ElideRight
                    color: Theme.error
                    font.pixelSize: Theme.calloutSize
                }
            }

            ActivityReviewSection {
                objectName: "reviewSection"
                Layout.fillWidth: true
                model: view.model
                enabled: !view.showNewRuleSheet
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 280
                Layout.preferredHeight: 280
                spacing: 18

                Flickable {
                    id: categoriesScroll
                    objectName: "categoriesColumn"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    clip: true
                    contentWidth: width
                    contentHeight: categoriesColumn.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        id: categoriesBar
                        policy: categoriesScroll.contentHeight > categoriesScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }

                    ColumnLayout {
                        id: categoriesColumn
                        // A gap before the bar, so it never draws over a card's edge.
                        width: categoriesScroll.width - categoriesBar.width - 4
                        spacing: 12

                        SettingsSectionHeader { title: qsTr("Categories") }
                        SettingsCardModifier {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                PlainText {
                                    Layout.fillWidth: true
                                    text: qsTr("Create categories that match how you work. Rules and review corrections can teach Velto when to use them.")
                                    wrapMode: Text.WordWrap
                                    color: Theme.secondary
                                    font.pixelSize: Theme.calloutSize
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    TextField {
                                        id: newCategoryField
                                        objectName: "newCategoryField"
                                        Layout.fillWidth: true
                                        placeholderText: qsTr("New category")
                                        Accessible.name: qsTr("New category")
                                        onAccepted: addButton.clicked()
                                    }
                                    AbstractButton {
                                        id: colorWell
                                        objectName: "newCategoryColor"
                                        property color chosen: Theme.accent
                                        property bool chosenByPerson: false
                                        implicitWidth: 28
                                        implicitHeight: 28
                                        activeFocusOnTab: true
                                        Accessible.name: qsTr("Color")
                                        ToolTip.visible: hovered
                                        ToolTip.text: qsTr("Color")
                                        onClicked: {
                                            colorDialog.selectedColor = colorWell.chosen;
                                            colorDialog.open();
                                        }
                                        background: Rectangle {
                                            radius: Theme.radius
                                            color: Theme.controlBackground
                                            border.width: colorWell.activeFocus ? 2 : 1
                                            border.color: colorWell.activeFocus ? Theme.focusRing : Theme.border
                                            Rectangle {
                                                anchors.centerIn: parent
                                                width: 16
                                                height: 16
                                                radius: Theme.rowRadius
                                                color: colorWell.chosenByPerson ? colorWell.chosen : Theme.accent
                                            }
                                        }
                                    }
                                    Button {
                                        id: addButton
                                        objectName: "addCategoryButton"
                                        text: qsTr("Add")
                                        enabled: newCategoryField.text.trim().length > 0
                                        onClicked: {
                                            if (!enabled)
                                                return;
                                            view.model.addCategory(newCategoryField.text,
                                                                   colorWell.chosenByPerson ? colorWell.chosen : Theme.accent);
                                            newCategoryField.text = "";
                                            colorWell.chosenByPerson = false;
                                        }
                                    }
                                }
                                SettingsCardDivider {}
                                Repeater {
                                    model: view.model.categories
                                    delegate: ColumnLayout {
                                        id: categoryDelegate
                                        required property string key
                                        required property string name
                                        required property string colorHex
                                        required property bool isBuiltIn
                                        required property bool showsDivider
                                        Layout.fillWidth: true
                                        spacing: 8
                                        ActivityCategoryRow {
                                            Layout.fillWidth: true
                                            name: categoryDelegate.name
                                            colorHex: categoryDelegate.colorHex
                                            isBuiltIn: categoryDelegate.isBuiltIn
                                            onRenamed: newName => view.model.renameCategory(categoryDelegate.key, newName)
                                            onArchive: view.model.archiveCategory(categoryDelegate.key)
                                        }
                                        SettingsCardDivider { visible: categoryDelegate.showsDivider }
                                    }
                                }
                            }
                        }
                    }
                }
                ScrollFadeModifier { target: categoriesScroll; color: view.surfaceColor }

                Flickable {
                    id: rulesScroll
                    objectName: "rulesColumn"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    clip: true
                    contentWidth: width
                    contentHeight: rulesColumn.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        id: rulesBar
                        policy: rulesScroll.contentHeight > rulesScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }

                    AppRulesSection {
                        id: rulesColumn
                        x: 2
                        width: rulesScroll.width - x - rulesBar.width - 4
                        model: view.model
                        onNewRuleRequested: view.showNewRuleSheet = true
                    }
                }
                ScrollFadeModifier { target: rulesScroll; color: view.surfaceColor }
            }
        }
    }

    ColorDialog {
        id: colorDialog
        objectName: "categoryColorDialog"
        parentWindow: view.Window.window
        onAccepted: {
            colorWell.chosen = selectedColor;
            colorWell.chosenByPerson = true;
        }
    }

    // The sheet, modal: the screen behind it is dimmed and takes no clicks.
    Loader {
        objectName: "newRuleSheetLoader"
        anchors.fill: parent
        active: view.showNewRuleSheet
        sourceComponent: Item {
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onWheel: wheel => wheel.accepted = true
            }
            Rectangle {
                anchors.fill: parent
                color: Qt.alpha(Theme.shadow, Theme.dark ? 0.45 : 0.25)
                radius: Theme.sheetRadius
            }
            NewActivityRuleSheet {
                objectName: "newRuleSheet"
                anchors.centerIn: parent
                model: view.model
                onClosed: view.showNewRuleSheet = false
                Component.onCompleted: forceActiveFocus()
            }
        }
    }
}
