#pragma once

#include "backend/AuthState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class BackgroundTask;
class Clock;

/// Which of the window's root screens shows, from the sign-in state: the launch splash with
/// its spinner (for at most 5 s while the stored session is restored), the sign-in screen,
/// the splash without spinner, or the main shell, which a sign-in on the sign-in screen
/// reveals 0.45 s later.
class MainWindowRootState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window model")
    Q_PROPERTY(RootContent rootContent READ rootContent NOTIFY rootContentChanged)
    Q_PROPERTY(bool initialAuthResolved READ initialAuthResolved NOTIFY rootContentChanged)
    Q_PROPERTY(bool revealMain READ revealMain NOTIFY rootContentChanged)
    Q_PROPERTY(int authWindowMode READ authWindowMode NOTIFY rootContentChanged)

public:
    enum RootContent { MainShell, Splash, SplashWithSpinner, SignIn };
    Q_ENUM(RootContent)

    static constexpr int launchResolutionMs = 5000;
    static constexpr int revealDelayMs = 450;

    MainWindowRootState(const Clock *clock, AuthState::Kind authState, QObject *parent = nullptr);

    RootContent rootContent() const;
    bool initialAuthResolved() const { return m_initialAuthResolved; }
    bool revealMain() const { return m_revealMain; }
    /// For the window-frame configurator: -1 for none, else an AuthWindowMode.
    int authWindowMode() const;

    /// The sign-in transition, for a change of the auth controller's state.
    void setAuthState(AuthState::Kind authState);
    /// The first step of the appearance check: a signed-in window shows the shell at once.
    void appear();

Q_SIGNALS:
    void rootContentChanged();

private:
    void update(bool initialAuthResolved, bool revealMain);
    void followSplash();

    const Clock *m_clock;
    AuthState::Kind m_authState;
    bool m_initialAuthResolved = false;
    bool m_revealMain = false;
    QPointer<BackgroundTask> m_launchResolution;
    QPointer<BackgroundTask> m_reveal;
};
