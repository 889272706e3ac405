import QtQuick
import Velto.AIReport

// Reports where a section title lies in the scroll content, whenever the document's layout
// settles, so the index knows every title's place, also off screen.
QtObject {
    required property Item item
    required property string anchorId
    required property QtObject tracker
    required property Item contentRoot
    required property int layoutRevision

    // Only settled places count: while the document is still being laid out, titles sit at
    // provisional places that would make the wrong section active.
    function report() {
        if (tracker && item && contentRoot && anchorId.length > 0 && layoutRevision > 0)
            tracker.setTitleY(anchorId, item.mapToItem(contentRoot, 0, 0).y);
    }
    onLayoutRevisionChanged: report()
}
