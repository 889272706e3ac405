import QtQuick
import Velto.App
import Velto.Assistant

ChatPanel {
    id: screen

    required property VeltoApp app

    environment: screen.app.assistantEnvironment
    pendingPrompt: screen.app.mainWindowModel.pendingAIChatPrompt
    uiContext: screen.app.mainWindowModel.navigation.assistantContext
    onCloseRequested: screen.app.mainWindowModel.showAIChat = false
    onPendingPromptTaken: screen.app.mainWindowModel.clearPendingAIChatPrompt()
}
