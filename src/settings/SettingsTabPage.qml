import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The page of one settings tab: a vertical scroller holding one column, 20 apart and 20 in from
// every edge. The control that takes the keyboard focus is scrolled into view.
Flickable {
    id: page

    default property alias content: column.data

    objectName: "tabPage"
    contentWidth: width
    contentHeight: column.implicitHeight + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: page.contentHeight > page.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    function reveal(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === column) {
                const top = item.mapToItem(column, 0, 0).y + column.y;
                const bottom = top + item.height;
                if (top < page.contentY)
                    page.contentY = Math.max(0, top - 12);
                else if (bottom > page.contentY + page.height)
                    page.contentY = Math.min(page.contentHeight - page.height, bottom - page.height + 12);
                return;
            }
        }
    }

    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { page.reveal(page.Window.activeFocusItem); }
    }

    ColumnLayout {
        id: column

        x: 20
        y: 20
        width: page.width - 40
        spacing: 20
    }
}
