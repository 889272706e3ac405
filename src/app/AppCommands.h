#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class VeltoApp;

/// The application's menu commands. Most bring the main window forward and then, after a
/// short delay that lets it appear, post the app-wide notification its screens answer.
class AppCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application object")
    /// Someone is signed in: the commands that need an account (a new task, reports, the
    /// palette, the sections) are available; the others always are.
    Q_PROPERTY(bool accountCommandsEnabled READ accountCommandsEnabled NOTIFY accountCommandsEnabledChanged)
public:
    explicit AppCommands(VeltoApp *app);

    bool accountCommandsEnabled() const { return m_signedIn; }
    void setSignedIn(bool signedIn);

    Q_INVOKABLE void quit();
    Q_INVOKABLE void newTask();
    Q_INVOKABLE void generateReport();
    Q_INVOKABLE void viewReports();
    Q_INVOKABLE void showCommandPalette();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void viewOnboarding();
    Q_INVOKABLE void whatsNew();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openSettings();
    /// Shows the main window, then selects the section with this raw value ("Tracking",
    /// "Summary", "Reports", …); an unknown value does nothing at all.
    Q_INVOKABLE void navigateToSection(const QString &sidebarItem);
    /// The text a menu shows for an action's shortcut ("Ctrl+N"); empty for none.
    Q_INVOKABLE QString shortcutText(const QVariant &shortcut) const;

Q_SIGNALS:
    void accountCommandsEnabledChanged();

private:
    void showMainWindowThen(const QString &notification, std::chrono::milliseconds delay);
    void postLater(const QString &notification, std::chrono::milliseconds delay);

    VeltoApp *m_app;
    bool m_signedIn = false;
};
