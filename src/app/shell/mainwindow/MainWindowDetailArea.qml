import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The detail column: the header band (title row on the leading side; header action and the
// assistant button on the trailing side) over the card that shows the selected section.
Item {
    id: root

    required property MainWindowModel model
    // Each section's content, by the section's raw value ("Tracking", "Clients", …): made anew
    // whenever the section is selected. A section without one shows that it is not available.
    property var sectionContents: ({})
    property bool assistantAvailable: false
    readonly property Component currentContent: sectionContents[navigation.selection] || null
    readonly property MainWindowNavigation navigation: model.navigation
    readonly property var headerAction: navigation.headerAction
    // The section's content waits for the turn after the shell is made: a launch makes the shell
    // in the turn that hands the kept session over, and both together held the window too long.
    property bool contentMayLoad: false
    // Screens let go since the area was made; each one collects the script engine's garbage.
    property int screensLeft: 0
    // A timer of its own, not a deferred call: the area may be gone by the next turn (a sign-in
    // that makes the shell again), and a call then would reach a destroyed item.
    Timer {
        interval: 0
        running: true
        onTriggered: root.contentMayLoad = true
    }

    MainWindowHeaderTitle {
        id: headerTitle
        objectName: "headerTitle"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.top: parent.top
        height: 28
        model: root.model
    }

    RowLayout {
        objectName: "headerTrailing"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: headerTitle.verticalCenter
        spacing: 10

        // Made anew per action, so its key combination follows the screen.
        Repeater {
            model: root.headerAction.title !== undefined ? [root.headerAction] : []
            // A screen not built yet keeps its action in view, disabled, saying why.
            delegate: UnavailableHint {
                required property var modelData
                reason: modelData.unavailableReason
                WorkspaceHeaderActionButton {
                    enabled: modelData.available
                    title: modelData.title
                    shortcut: modelData.shortcut
                    help: modelData.help
                    iconName: modelData.icon
                    onClicked: root.navigation.runHeaderAction()
                }
            }
        }
        // Without an assistant panel the button says the assistant is unavailable.
        UnavailableHint {
            reason: root.navigation.assistantUnavailableText
            AbstractButton {
                id: neloButton
                objectName: "assistantButton"
                implicitWidth: 28
                implicitHeight: 28
                enabled: root.assistantAvailable
                Accessible.name: qsTr("Nelo")
                ToolTip.visible: enabled && hovered
                ToolTip.text: qsTr("Ask Nelo about your time")
                ToolTip.delay: 600
                opacity: enabled ? 1 : 0.45
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                onClicked: root.model.showAIChat = !root.model.showAIChat
                contentItem: NeloButtonIcon {
                    isActive: root.model.showAIChat
                }
                background: null
            }
        }
    }

    Item {
        id: card
        objectName: "detailCard"
        anchors.fill: parent
        anchors.topMargin: 38

        SoftShadow {
            anchors.fill: parent
            anchors.margins: -margin
            color: Theme.cardShadow
            cornerRadius: Theme.largeRadius
            blur: 32
            offsetY: 16
            // Under the two opaque rectangles below: GL leaves it undrawn there.
            covered: [Qt.rect(margin + 2, margin + 16, card.width - 4, card.height - 32),
                      Qt.rect(margin + 16, margin + 2, card.width - 32, card.height - 4)]
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.largeRadius
            color: Theme.shellCard
            border.width: 1
            border.color: Theme.shellCardBorder
        }
        // The card's inside clear of its rounded corners and border, as two opaque rectangles of its
        // colour: the software renderer paints nothing beneath an opaque rectangle, so a change in
        // the card (the clock each second, the blinking cursor) leaves the window's background, the
        // timer's glow, the shadow and the rounded card unpainted.
        Rectangle {
            x: 2
            y: 16
            width: card.width - 4
            height: card.height - 32
            color: Theme.shellCard
        }
        Rectangle {
            x: 16
            y: 2
            width: card.width - 32
            height: card.height - 4
            color: Theme.shellCard
        }
        // Each section starts at its root: the slot is made anew when the selection changes, and
        // only for a section without content.
        Repeater {
            model: root.currentContent === null ? [root.navigation.sidebarSelection] : []
            delegate: SectionSlotView {
                required property int modelData
                x: 12
                y: 4
                width: card.width - 24
                height: card.height - 16
                title: root.navigation.screenTitle
                description: root.navigation.unavailableText
                icon: root.navigation.sectionIcon
            }
        }
        Loader {
            id: contentLoader
            objectName: "sectionContent"
            // Whether the loader holds a screen, so a change of item tells a screen let go.
            property bool holding: false
            active: root.currentContent !== null && root.contentMayLoad
            x: 12
            y: 4
            width: card.width - 24
            height: card.height - 16
            sourceComponent: root.currentContent
            onItemChanged: {
                if (holding)
                    root.screensLeft += 1;
                holding = item !== null;
            }
        }
    }

    // A screen let go leaves its script objects to the engine's collector, which otherwise runs
    // when a later screen is being made and holds up that screen's first frame. They are
    // collected once the window has drawn what took the screen's place.
    Repeater {
        model: root.screensLeft > 0 ? [root.screensLeft] : []
        delegate: AfterFirstFrame {
            visible: false
            onDrawn: gc()
        }
    }
}
