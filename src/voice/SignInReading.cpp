#include "voice/SignInReading.h"

#include "backend/AuthController.h"

#include <QPointer>

SignInReader signInReaderOf(const AuthController *auth)
{
    return [auth = QPointer<const AuthController>(auth)]() -> SignInReading {
        if (!auth || !auth->isSignedIn())
            return {};
        return {auth->authState().userId(), auth->workspaceId()};
    };
}
