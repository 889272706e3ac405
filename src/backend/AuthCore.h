#pragma once

#include <QPointer>

class AuthSessionState;
class Clock;
class KnownWorkspaces;
class Settings;
class SupabaseClient;
class WorkspaceDirectory;

/// Time limits of the session's backend calls and watchdogs, in seconds.
struct AuthTiming {
    double restoreWatchdog = 12;
    double restoreCall = 8;
    double signInWatchdog = 20;
    double signInCall = 20;
    double refreshCall = 8;
    double accountDeletion = 60;
    /// First wait before a session check or post-sign-in sequence that could not reach
    /// the backend is tried again; doubles on each failure up to restoreRetryMaximum.
    double restoreRetryFirst = 10;
    double restoreRetryMaximum = 60;
};

/// What every job of the session works with: the backend client and the workspace tables, the
/// settings, the clock, the time limits and the shared state. `AuthController` owns it and its
/// parts; the jobs hold it by reference.
struct AuthCore {
    SupabaseClient *client;
    Settings *settings;
    QPointer<const Clock> clock;
    WorkspaceDirectory &directory;
    KnownWorkspaces &known;
    AuthSessionState &state;
    AuthTiming timing;
};
