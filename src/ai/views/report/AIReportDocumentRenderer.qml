import QtQuick
import Velto.AIReport

// The report's document: the preface blocks, then one card per top-level section. Every title
// is laid out and reports its place, also while scrolled out of sight.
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
    property int cardsAtOnce: 2
    property int loadedCards: 0
    /// Every card is made and every title has reported its place.
    readonly property bool complete: loadedCards >= contentModel.cardCount && layoutRevision > 0 && !settle.running

    objectName: "documentRenderer"
    spacing: 20

    onHeightChanged: settle.restart()
    onWidthChanged: settle.restart()

    Timer {
        id: settle
        interval: 16
        onTriggered: root.layoutRevision += 1
    }

    Column {
        visible: root.contentModel.hasPreface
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
    // The first cards come with the first frame; the others are made in the background right
    // after, so a long report shows at once and its titles report their places as they come.
    Repeater {
        model: root.contentModel.cards
        delegate: Loader {
            required property var modelData
            required property int index
            width: root.width
            asynchronous: index >= root.cardsAtOnce
            onLoaded: {
                root.loadedCards += 1;
                settle.restart();
            }
            sourceComponent: Component {
                ReportSectionCard {
                    card: modelData
                    renderer: root
                }
            }
        }
    }
}
