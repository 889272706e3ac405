#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthController;
class AutomaticBackups;
class BackupSettingsModel;
class Clock;
class ErrorReporting;
class ModelContainer;
class NotificationCenter;
class Settings;
class TimeEntryRescue;

/// The store's safety net once the services are wired: automatic backups (at once, hourly and at
/// each sign-in), the rescue from a recovery copy, and the backup block of the settings.
class StoreBackups : public QObject {
    Q_OBJECT
public:
    struct Shared {
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        NotificationCenter *notifications = nullptr;
        ErrorReporting *errorReporting = nullptr;
    };

    StoreBackups(const Shared &shared, QString storePath, QObject *parent = nullptr);

    /// Schedules the backups and, when @p recoveryCopy names a file that still exists, rescues its entries.
    void start(ModelContainer *container, AuthController *auth, const std::optional<QString> &recoveryCopy);

    AutomaticBackups *automaticBackups() const { return m_automatic; }
    /// Absent before start().
    BackupSettingsModel *settingsModel() const { return m_settingsModel; }

Q_SIGNALS:
    /// A restore is staged; the program ends and starts again to apply it.
    void restartRequested();
    /// Rescued entries wait for upload now.
    void rescuedEntriesReleased();

private:
    Shared m_shared;
    QString m_storePath;
    AutomaticBackups *m_automatic;
    TimeEntryRescue *m_rescue = nullptr;
    BackupSettingsModel *m_settingsModel = nullptr;
};
