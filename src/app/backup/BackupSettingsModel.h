#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class AutomaticBackups;
class Clock;
class Entity;
class ModelContainer;
class Settings;

/// The backup block of the settings: export, the automatic schedule, import and the list of kept
/// backups with restore and remove. The view picks paths; everything else happens here.
class BackupSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created with the settings window")
    Q_PROPERTY(QString lastBackupText READ lastBackupText NOTIFY settingsChanged)
    Q_PROPERTY(QString lastAutomaticBackupText READ lastAutomaticBackupText NOTIFY settingsChanged)
    Q_PROPERTY(bool automaticBackupsEnabled READ automaticBackupsEnabled WRITE setAutomaticBackupsEnabled
            NOTIFY settingsChanged)
    Q_PROPERTY(int intervalHours READ intervalHours WRITE setIntervalHours NOTIFY settingsChanged)
    Q_PROPERTY(int retentionCount READ retentionCount WRITE setRetentionCount NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList availableBackups READ availableBackups NOTIFY availableBackupsChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertRequested)
    Q_PROPERTY(QString pendingRestorePath READ pendingRestorePath NOTIFY restoreConfirmationRequested)

public:
    struct Dependencies {
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        /// The signed-in user; none while signed out.
        std::function<std::optional<QUuid>()> currentUser;
        ModelContainer *container = nullptr;
        AutomaticBackups *automaticBackups = nullptr;
        QString storePath;
        std::vector<const Entity *> modelTypes;
    };

    explicit BackupSettingsModel(Dependencies dependencies, QObject *parent = nullptr);

    QString lastBackupText() const;
    QString lastAutomaticBackupText() const;
    bool automaticBackupsEnabled() const;
    void setAutomaticBackupsEnabled(bool enabled);
    int intervalHours() const;
    void setIntervalHours(int hours);
    int retentionCount() const;
    void setRetentionCount(int count);
    /// Newest first; each a map of "path", "date" and "time".
    QVariantList availableBackups() const { return m_availableBackups; }
    QString alertMessage() const { return m_alertMessage; }
    QString pendingRestorePath() const { return m_pendingRestorePath; }

    /// The user's backup folder; empty without a signed-in user.
    QString backupsDirectory() const;

    Q_INVOKABLE void exportBackup(const QUrl &target);
    /// Import and a row's "Restore" both ask for confirmation first.
    Q_INVOKABLE void requestRestore(const QUrl &backup);
    Q_INVOKABLE void confirmRestore();
    Q_INVOKABLE void cancelRestore();
    Q_INVOKABLE void removeBackup(const QUrl &backup);
    Q_INVOKABLE void loadAvailableBackups();
    /// A sign-in or sign-out switches the keys and the folder.
    void userChanged();

Q_SIGNALS:
    void settingsChanged();
    void availableBackupsChanged();
    void alertRequested();
    void restoreConfirmationRequested();
    /// A restore is staged: the program restarts to put it in place.
    void restartRequested();

private:
    std::optional<QUuid> currentUser() const;
    QString key(const QString &baseKey) const;
    void showAlert(const QString &message);
    void keepBackupCopy();

    Dependencies m_deps;
    QVariantList m_availableBackups;
    QString m_alertMessage;
    QString m_pendingRestorePath;
};
