import QtQuick
import Velto.App
import Velto.WorkManagement
import Velto.Workspace

TeamView {
    id: screen

    required property VeltoApp app

    model: screen.app.team.model
    section: screen.app.mainWindowModel.navigation.workspaceSectionName
    onSectionRequested: key => screen.app.mainWindowModel.navigation.selectWorkspaceSection(key)
    externalWorkContent: Component {
        ExternalWorkPanelView {
            environment: screen.app.externalWork
        }
    }
    linearManageSheet: Component {
        WorkManagementIntegrationManageSheet {
            environment: screen.app.externalWork
            provider: "linear"
        }
    }
    asanaManageSheet: Component {
        WorkManagementIntegrationManageSheet {
            environment: screen.app.externalWork
            provider: "asana"
        }
    }
}
