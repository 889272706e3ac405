import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Rules

// "New App Rule": what to match, the text to match and the category to assign. Return saves
// while the rule is complete, Escape cancels.
SheetFrame {
    id: sheet

    required property ActivityRulesModel model
    property int matchKind: 0
    property int categoryIndex: sheet.model.categories.count > 0 ? 0 : -1
    readonly property var placeholders: ["org.mozilla.firefox", "example.com", qsTr("Proposal")]
    readonly property bool canSave: sheet.model.normalizedPattern(patternField.text).length > 0
                                    && sheet.categoryIndex >= 0
                                    && sheet.categoryIndex < sheet.model.categories.count

    signal closed

    width: 420
    // The frame's own height leaves out its footer's margins; without them the form would scroll.
    height: implicitHeight + 24
    title: qsTr("New App Rule")
    actionEnabled: sheet.canSave
    actionObjectName: "saveRuleButton"

    function save() {
        if (!sheet.canSave)
            return;
        sheet.model.createRule(sheet.matchKind, patternField.text,
                               sheet.model.categories.value(sheet.categoryIndex, "key"));
        sheet.closed();
    }

    onAccepted: save()
    onCancelled: closed()
    Keys.onReturnPressed: save()
    Keys.onEnterPressed: save()

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        PlainText {
            text: qsTr("Match")
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }
        SegmentedPicker {
            objectName: "matchKindPicker"
            Layout.fillWidth: true
            model: [qsTr("App"), qsTr("Domain"), qsTr("Window Title")]
            currentIndex: sheet.matchKind
            Accessible.name: qsTr("Match")
            onActivated: index => sheet.matchKind = index
        }
    }
    TextField {
        id: patternField
        objectName: "patternField"
        Layout.fillWidth: true
        focus: true
        placeholderText: sheet.placeholders[sheet.matchKind]
        Accessible.name: qsTr("Pattern")
        onAccepted: sheet.save()
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        PlainText {
            text: qsTr("Category")
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }
        ComboBox {
            objectName: "ruleCategoryPicker"
            Layout.fillWidth: true
            model: sheet.model.categories
            textRole: "name"
            currentIndex: sheet.categoryIndex
            enabled: sheet.model.categories.count > 0
            Accessible.name: qsTr("Category")
            onActivated: index => sheet.categoryIndex = index
        }
    }
}
