#pragma once

#include <QString>

#include <functional>

class GlobalShortcutRegistrar;
class QObject;
class Settings;

/// What the application object learns from the process it runs in.
struct AppEnvironment {
    /// Under a test harness no store is opened, no service is created and no error
    /// reporter starts. Tests say so with the environment variable "VELTO_UNDER_TEST=1".
    bool underTestHarness = false;
    QString storePath;
    /// Empty for the app's own settings file.
    QString settingsFilePath;
    /// Makes the global shortcut registrar; empty for the desktop's own (X11).
    std::function<GlobalShortcutRegistrar *(Settings *settings, QObject *parent)> makeShortcutRegistrar;

    static AppEnvironment fromProcess();
};
