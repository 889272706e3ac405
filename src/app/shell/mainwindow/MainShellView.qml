import QtQuick
import Velto.Controls
import Velto.MainWindow
import QtQuick.Layouts
import Velto.Sidebar

// The signed-in shell: the running-timer glow, the sidebar column beside the detail card,
// and the assistant panel's corner.
Item {
    id: root

    required property MainWindowModel model
    required property SidebarEnvironment sidebarEnvironment
    // Each section's content by its raw value (see MainWindowDetailArea).
    property var sectionContents: ({})
    property Component assistantPanel: null

    objectName: "mainShell"
    implicitWidth: 900
    implicitHeight: 560

    RunningTimerGlow {
        objectName: "runningTimerGlow"
        anchors.fill: parent
        colorHex: root.model.runningTimerGlowColorHex
        dark: Theme.dark
        opacity: root.model.timerRunning && colorHex.length > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: root.model.shellWindowMargin
        spacing: sidebarColumn.Layout.preferredWidth > 0 ? root.model.shellSidebarToCardSpacing : 0

        Item {
            id: sidebarColumn
            objectName: "sidebarColumn"
            Layout.fillHeight: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: root.model.leadingSidebarVisible ? sidebar.idealWidth : 0
            Layout.maximumWidth: 240
            clip: true
            Behavior on Layout.preferredWidth { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }

            SidebarView {
                id: sidebar
                objectName: "sidebar"
                width: idealWidth
                height: parent.height
                x: sidebarColumn.width - width
                opacity: root.model.leadingSidebarVisible ? 1 : 0
                visible: opacity > 0
                environment: root.sidebarEnvironment
                selection: root.model.navigation.selection
                workspaceSection: root.model.navigation.workspaceSectionName
                onSelectionRequested: item => root.model.navigation.select(item)
                onWorkspaceSectionRequested: section => root.model.navigation.selectWorkspaceSection(section)
                Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
            }
        }

        MainWindowDetailArea {
            objectName: "detailArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.model
            sectionContents: root.sectionContents
            assistantAvailable: root.assistantPanel !== null
        }
    }

    // The assistant panel's place, lower trailing corner. It moves in from the trailing edge and
    // fades (0.28 s), the same way out; it is made anew at each opening.
    Item {
        id: assistantSlot
        objectName: "assistantSlot"
        readonly property bool presented: root.model.showAIChat && root.assistantPanel !== null
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.model.shellWindowMargin
        width: assistantLoader.item ? assistantLoader.item.width : 0
        height: assistantLoader.item ? assistantLoader.item.height : 0
        opacity: presented ? 1 : 0
        transform: Translate { x: assistantSlot.presented ? 0 : 60; Behavior on x { NumberAnimation { duration: 280; easing.type: Easing.InOutQuad } } }
        Behavior on opacity { NumberAnimation { duration: 280; easing.type: Easing.InOutQuad } }

        Loader {
            id: assistantLoader
            active: assistantSlot.presented || assistantSlot.opacity > 0
            sourceComponent: root.assistantPanel
        }
    }
}
