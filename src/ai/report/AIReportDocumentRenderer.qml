import QtQuick
import Velto.AIReport

// The report's document: the preface blocks, then one card per top-level section. Not lazy:
// every title is laid out and reports its place, also while scrolled out of sight.
Column {
    id: root

    required property AIReportContentModel contentModel
    /// The scroll content the titles report their places in, and the visible part of it.
    required property Item contentRoot
    property real viewportY: 0
    property real viewportHeight: 0
    property real projectBodyLeadingInset: 25
    readonly property ReportScrollTracker tracker: contentModel.tracker
    /// Moves on when the layout has settled after a change of height, so titles report again.
    property int layoutRevision: 0

    objectName: "documentRenderer"
    spacing: 20

    onHeightChanged: settle.restart()
    onWidthChanged: settle.restart()

    Timer {
        id: settle
        interval: 1
        onTriggered: root.layoutRevision += 1
    }

    Column {
        visible: root.contentModel.preface.length > 0
        width: parent.width
        spacing: 12
        Repeater {
            model: root.contentModel.preface
            delegate: ReportBlockView {
                required property var modelData
                block: modelData
                renderer: root
            }
        }
    }
    Repeater {
        model: root.contentModel.cards
        delegate: ReportSectionCard {
            required property var modelData
            width: root.width
            card: modelData
            renderer: root
        }
    }
}
