import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The leading header row: sidebar toggle, product mark, then the screen's title, the
// workspace path, or the clients breadcrumb.
RowLayout {
    id: root

    required property MainWindowModel model
    readonly property MainWindowNavigation navigation: model.navigation
    readonly property bool showsWorkspacePath: navigation.showsWorkspacePath

    spacing: 12

    component Caret: VeltoPhIcon {
        icon: "caret-right"
        weight: VeltoIconWeight.Bold
        size: 9
        foreground: Theme.tertiary
    }
    component TitleText: PlainText {
        font.pixelSize: Theme.titleSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
        textFormat: Text.PlainText
    }
    component CrumbButton: AbstractButton {
        id: crumb
        focusPolicy: Qt.NoFocus
        onClicked: root.navigation.returnToClientList()
        contentItem: TitleText {
            text: crumb.text
            opacity: crumb.down ? 0.6 : 1
        }
        background: null
    }

    MainWindowSidebarToggleButton {
        model: root.model
    }
    ProductMark {
        Accessible.name: "Velto"
        color: Theme.secondary
    }

    // The two paths are made only while they show: hidden, their items would still be walked
    // every frame.
    Loader {
        active: root.showsWorkspacePath
        visible: active
        sourceComponent: RowLayout {
            objectName: "workspacePath"
            spacing: 6
            TitleText { text: qsTr("Workspace") }
            Caret {}
            TitleText {
                objectName: "workspaceSectionTitle"
                text: root.navigation.workspaceSectionTitle
                color: Theme.secondary
            }
        }
    }

    Loader {
        active: !root.showsWorkspacePath && root.navigation.showsClientsBreadcrumb
        visible: active
        sourceComponent: RowLayout {
            objectName: "clientsBreadcrumb"
            spacing: 6
            CrumbButton {
                objectName: "breadcrumbClients"
                text: qsTr("Clients")
            }
            Caret { visible: root.navigation.clientsBreadcrumbClient.length > 0 }
            CrumbButton {
                objectName: "breadcrumbClient"
                visible: root.navigation.clientsBreadcrumbClient.length > 0
                text: root.navigation.clientsBreadcrumbClient
            }
            Caret {}
            TitleText {
                objectName: "breadcrumbProject"
                text: root.navigation.clientsBreadcrumbProject
                color: Theme.secondary
            }
        }
    }

    TitleText {
        objectName: "screenTitle"
        visible: !root.showsWorkspacePath && !root.navigation.showsClientsBreadcrumb
        text: root.navigation.screenTitle
    }
}
