import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Velto.AIReport
import Velto.Controls

// "On this page": the report's sections as a tree, the section being read highlighted and kept
// in the middle, a disclosure that pins a branch open, and titles that jump to their section.
Rectangle {
    id: root

    required property ReportSectionIndexModel index

    objectName: "sectionIndex"
    color: Theme.controlFill(0.35)
    Accessible.role: Accessible.Pane
    Accessible.name: "Report section index"

    Row {
        id: indexHeader
        x: 14
        y: 12
        spacing: 6
        Accessible.role: Accessible.Heading
        Accessible.name: "On this page"
        VeltoPhIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: "list-bullets"
            weight: VeltoIconWeight.Bold
            size: 11
            foreground: headerAccent.color
            AccentTextModifier { id: headerAccent }
        }
        PlainText {
            text: "ON THIS PAGE"
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
        }
    }
    Rectangle {
        id: divider
        x: 12
        y: indexHeader.y + indexHeader.height + 12
        width: parent.width - 24
        height: 1
        color: Theme.separator
    }

    ListView {
        id: list
        objectName: "sectionIndexList"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        topMargin: 10
        bottomMargin: 10
        spacing: 2
        model: root.index
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        activeFocusOnTab: false

        readonly property int activeRow: root.index.activeRow
        // Brings the active entry to the middle, eased over 0.2 s.
        onActiveRowChanged: {
            if (activeRow < 0)
                return;
            const from = contentY;
            positionViewAtIndex(activeRow, ListView.Center);
            const top = originY - topMargin;
            const bottom = Math.max(top, originY + contentHeight + bottomMargin - height);
            const to = Math.min(Math.max(contentY, top), bottom);
            contentY = from;
            follow.to = to;
            follow.restart();
        }
        NumberAnimation {
            id: follow
            target: list
            property: "contentY"
            duration: 200
            easing.type: Easing.InOutQuad
        }

        delegate: Item {
            id: row
            required property string sectionId
            required property string title
            required property int depth
            required property bool hasChildren
            required property bool expanded
            required property bool active
            required property bool recommendations

            objectName: "indexRow"
            x: 10
            width: list.width - 20
            height: titleButton.implicitHeight

            T.AbstractButton {
                id: disclosure
                objectName: "indexDisclosure"
                visible: row.hasChildren
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                activeFocusOnTab: row.hasChildren
                Accessible.name: (row.expanded ? "Collapse " : "Expand ") + row.title
                onClicked: root.index.toggleExpansion(row.sectionId)
                Keys.onReturnPressed: clicked()
                contentItem: VeltoPhIcon {
                    icon: "caret-right"
                    weight: VeltoIconWeight.Bold
                    size: 9
                    foreground: Theme.secondary
                    rotation: row.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
                background: FocusRing { visible: disclosure.visualFocus; controlRadius: Theme.smallRadius }
            }

            T.AbstractButton {
                id: titleButton
                objectName: "indexTitle"
                x: 18
                width: parent.width - 18
                implicitHeight: label.implicitHeight + 12
                focusPolicy: Qt.StrongFocus
                Accessible.name: "Jump to " + row.title
                Accessible.selected: row.active
                onClicked: root.index.selectSection(row.sectionId)
                Keys.onReturnPressed: clicked()
                background: Rectangle {
                    radius: Theme.radius
                    color: row.active ? Qt.alpha(Theme.accent, 0.1)
                                      : (titleButton.hovered ? Qt.alpha(Theme.primary, 0.05) : "transparent")
                    FocusRing { visible: titleButton.visualFocus; controlRadius: Theme.radius }
                }
                contentItem: Item {
                    implicitHeight: label.implicitHeight
                    Rectangle {
                        objectName: "indexDot"
                        x: 8 + row.depth * 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5
                        height: 5
                        radius: width / 2
                        color: row.active ? Theme.accent : Qt.alpha(Theme.secondary, 0.35)
                    }
                    PlainText {
                        id: label
                        objectName: "indexTitleText"
                        x: 8 + row.depth * 8 + 11
                        y: 6
                        width: parent.width - x - 8 - (star.visible ? 15 : 0)
                        text: row.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: row.active ? activeAccent.color : Qt.alpha(Theme.primary, 0.85)
                        font.pixelSize: row.depth === 0 ? Theme.calloutSize : Theme.captionSize
                        font.weight: row.active ? Font.DemiBold : Font.Normal
                        AccentTextModifier { id: activeAccent }
                    }
                    VeltoPhIcon {
                        id: star
                        visible: row.recommendations
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sparkle"
                        weight: VeltoIconWeight.Regular
                        size: 9
                        foreground: starAccent.color
                        AccentTextModifier { id: starAccent; opacity: 0.8 }
                    }
                }
            }
        }
    }
}
