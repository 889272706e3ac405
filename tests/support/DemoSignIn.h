#pragma once

// Starts a program made on a DemoBackendApp's environment and signs in with the demo account, as a
// person would through the sign-in screen. A failure fails the calling test: check
// QTest::currentTestFailed() after the call.
#include "DemoBackendApp.h"
#include "EventLoopWaits.h"
#include "LaunchWindows.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/SupabaseClient.h"

#include <QTest>

/// Onboarding and the release notes count as seen, so the main window opens on its screens.
inline void markFirstRunScreensSeen(Settings &stored)
{
    stored.setValue(OnboardingModel::hasCompletedOnboardingKey, true);
    stored.setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
}

/// Each pull the sign-in started replaces the local data and returns the main window to Tracking:
/// waits until none is left: every request answered and handled, and the data generation the same
/// as before.
inline void waitForSignInPullsToSettle(AuthController &auth)
{
    QTRY_VERIFY_WITH_TIMEOUT(!auth.isSettingUpWorkspace() && auth.dataGeneration() > 0, 20000);
    for (qint64 seen = -1; seen != auth.dataGeneration();) {
        seen = auth.dataGeneration();
        QVERIFY(EventLoopWaits::settleNetwork(*auth.client()->network(), 20000));
    }
}

inline void startAndSignInDemo(VeltoApp &app)
{
    QVERIFY(startAndAwaitWindows(app));
    QTRY_VERIFY(app.isReady());
    QTRY_VERIFY(app.initialSessionRestoreCompleted());
    SignInViewModel *signIn = app.signInViewModel();
    signIn->setEmail(DemoBackendApp::email);
    signIn->setPassword(DemoBackendApp::password);
    signIn->startPasswordSignIn();
    QTRY_VERIFY_WITH_TIMEOUT(app.authController()->isSignedIn(), 10000);
}
