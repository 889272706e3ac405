import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// A pop-up of reports: each option a type icon, the title and the date range; the first option
// is the placeholder. `options` holds {title, range, team, placeholder}; `selectedIndex` is the
// owner's choice, which the pop-up shows again after each pick (its own index never drifts from it).
ComboBox {
    id: picker

    required property var options
    required property int selectedIndex
    property string help: ""

    signal chosen(int index)

    model: picker.options
    textRole: "title"
    currentIndex: picker.selectedIndex
    onActivated: (index) => {
        picker.chosen(index);
        picker.currentIndex = Qt.binding(() => picker.selectedIndex);
    }
    Layout.fillWidth: true
    implicitHeight: 32
    ToolTip.visible: hovered && picker.help.length > 0
    ToolTip.delay: 600
    ToolTip.text: picker.help

    component OptionRow: RowLayout {
        id: optionRow
        required property var option
        spacing: 8
        VeltoPhIcon {
            visible: !optionRow.option.placeholder
            icon: optionRow.option.team ? "buildings" : "user"
            weight: VeltoIconWeight.Regular
            size: 16
            foreground: Theme.primary
        }
        PlainText {
            Layout.fillWidth: true
            text: optionRow.option.title
            elide: Text.ElideRight
            color: optionRow.option.placeholder ? Theme.secondary : Theme.primary
        }
        PlainText {
            visible: !optionRow.option.placeholder
            text: optionRow.option.range
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }

    contentItem: OptionRow {
        option: picker.currentIndex >= 0 && picker.currentIndex < picker.options.length
                ? picker.options[picker.currentIndex] : ({ title: "", range: "", team: false, placeholder: true })
    }

    delegate: ItemDelegate {
        id: row
        required property int index
        required property var modelData
        objectName: "reportOption" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: picker.highlightedIndex === row.index
        text: row.modelData.title
        contentItem: OptionRow {
            option: row.modelData
        }
    }
}
