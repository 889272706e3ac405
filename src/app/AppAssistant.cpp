#include "app/AppAssistant.h"

#include "ai/chat/AIChatService.h"
#include "ai/views/chat/AssistantEnvironment.h"
#include "backend/AuthController.h"

#include <QPointer>

AssistantEnvironment *createAppAssistant(const AppAssistantParts &parts, QObject *parent)
{
    auto *chat = new AIChatService(parts.client, parts.clock);
    QPointer<AuthController> auth(parts.auth);
    AssistantEnvironment::Services services;
    services.chat = chat;
    services.context = parts.context;
    services.reports = parts.reports;
    services.center = parts.center;
    services.clock = parts.clock;
    services.openSettings = parts.openSettings;
    services.session = [auth]() -> AssistantSession {
        if (!auth || !auth->isSignedIn())
            return {};
        return {auth->authState().userId(), auth->workspaceId()};
    };
    auto *environment = new AssistantEnvironment(std::move(services), parent);
    chat->setParent(environment);
    // Conversations are the signed-in person's: another account starts without theirs.
    const auto followUser = [chat, auth] {
        if (auth)
            chat->setSignedInUser(auth->isSignedIn() ? auth->authState().userId() : std::nullopt);
    };
    followUser();
    QObject::connect(parts.auth, &AuthController::authStateChanged, chat, followUser);
    return environment;
}
