#include "app/shell/mainwindow/MainWindowRootState.h"

#include "backend/signin/AuthWindowFrame.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"

#include <chrono>

MainWindowRootState::MainWindowRootState(const Clock *clock, AuthState::Kind authState, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_authState(authState)
{
    followSplash();
}

MainWindowRootState::RootContent MainWindowRootState::rootContent() const
{
    if (m_authState == AuthState::Kind::SignedIn)
        return m_revealMain ? MainShell : Splash;
    return m_initialAuthResolved ? SignIn : SplashWithSpinner;
}

int MainWindowRootState::authWindowMode() const
{
    if (m_authState == AuthState::Kind::SignedIn)
        return int(AuthWindowMode::Expanded);
    return m_initialAuthResolved ? int(AuthWindowMode::Compact) : -1;
}

void MainWindowRootState::setAuthState(AuthState::Kind authState)
{
    if (m_authState == authState)
        return;
    m_authState = authState;
    switch (authState) {
    case AuthState::Kind::Error:
    case AuthState::Kind::SignedOut:
        update(true, false);
        break;
    case AuthState::Kind::Authenticating:
        Q_EMIT rootContentChanged();
        break;
    case AuthState::Kind::SignedIn: {
        const bool wasResolved = m_initialAuthResolved;
        if (m_revealMain || !wasResolved) {
            // Signed in while the launch splash was up: straight to the shell.
            update(true, true);
            break;
        }
        update(true, false);
        if (m_reveal)
            m_reveal->cancel();
        m_reveal = BackgroundTask::start(
            this, [](QPointer<MainWindowRootState> self, CancellationToken token) -> QCoro::Task<> {
                const bool waited = co_await Waits::sleepFor(
                    self->m_clock, std::chrono::milliseconds(revealDelayMs), token);
                if (!waited || !self || self->m_authState != AuthState::Kind::SignedIn)
                    co_return;
                self->update(self->m_initialAuthResolved, true);
            });
        break;
    }
    }
    followSplash();
}

void MainWindowRootState::appear()
{
    if (m_authState != AuthState::Kind::SignedIn)
        return;
    update(true, true);
    followSplash();
}

void MainWindowRootState::update(bool initialAuthResolved, bool revealMain)
{
    if (m_initialAuthResolved == initialAuthResolved && m_revealMain == revealMain) {
        Q_EMIT rootContentChanged();
        return;
    }
    m_initialAuthResolved = initialAuthResolved;
    m_revealMain = revealMain;
    Q_EMIT rootContentChanged();
}

// The 5 s launch wait lives as long as the splash with spinner: it starts when that splash
// shows and is cancelled when it goes.
void MainWindowRootState::followSplash()
{
    const bool splashUp = rootContent() == SplashWithSpinner;
    if (!splashUp) {
        if (m_launchResolution)
            m_launchResolution->cancel();
        return;
    }
    if (m_launchResolution && !m_launchResolution->isCancelled())
        return;
    m_launchResolution = BackgroundTask::start(
        this, [](QPointer<MainWindowRootState> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(self->m_clock, std::chrono::milliseconds(launchResolutionMs), token);
            // A cancelled wait counts as finished.
            if (!self || self->m_authState == AuthState::Kind::SignedIn)
                co_return;
            self->update(true, self->m_revealMain);
            self->followSplash();
        });
}
