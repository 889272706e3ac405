import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Components
import Velto.SignIn

// The detail column: the header band (title row on the leading side; header action and the
// assistant button on the trailing side) over the card that shows the selected section.
Item {
    id: root

    required property MainWindowModel model
    property MainWindowColors colors
    property Component trackingScreen
    readonly property MainWindowNavigation navigation: model.navigation
    readonly property var headerAction: navigation.headerAction

    MainWindowHeaderTitle {
        id: headerTitle
        objectName: "headerTitle"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.top: parent.top
        height: 28
        model: root.model
        colors: root.colors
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
            delegate: WorkspaceHeaderActionButton {
                required property var modelData
                title: modelData.title
                shortcut: modelData.shortcut
                help: modelData.help
                iconName: modelData.icon
                keySequence: modelData.key
                colors: root.colors
                onClicked: root.navigation.runHeaderAction()
            }
        }
        AbstractButton {
            id: neloButton
            objectName: "assistantButton"
            implicitWidth: 28
            implicitHeight: 28
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: root.model.showAIChat ? qsTr("Hide AI chat") : qsTr("Show AI chat")
            onClicked: root.model.showAIChat = !root.model.showAIChat
            contentItem: NeloButtonIcon {
                isActive: root.model.showAIChat
                colors: root.colors
            }
            background: null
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
            color: root.colors.cardShadow
            cornerRadius: 16
            blur: 32
            offsetY: 16
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.colors.card
            border.width: 1
            border.color: root.colors.cardBorder
        }
        // Each section starts at its root: the slot is made anew when the selection changes.
        Repeater {
            model: [root.navigation.sidebarSelection]
            delegate: Loader {
                required property int modelData
                x: 12
                y: 4
                width: card.width - 24
                height: card.height - 16
                // Tracking, also when nothing is selected.
                sourceComponent: modelData <= 0 && root.trackingScreen ? root.trackingScreen : sectionSlot
            }
        }
        Component {
            id: sectionSlot
            SectionSlotView {
                title: root.navigation.screenTitle
                description: root.navigation.screenDescription
                icon: root.navigation.sectionIcon
                colors: root.colors
            }
        }
    }
}
