#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

class Clock;
class ModelContainer;
class Settings;

/// Rolling copies of the store for the signed-in user: a check at once, then hourly and at each
/// sign-in; when due it copies the store into the user's folder and prunes the oldest automatic copies.
class AutomaticBackups : public QObject {
    Q_OBJECT
public:
    using CurrentUser = std::function<std::optional<QUuid>()>;

    AutomaticBackups(Settings *settings, const Clock *clock, QString storePath, QObject *parent = nullptr);

    /// The folder the store lies in holds the users' backup folders.
    QString dataFolder() const;

    /// Runs the check now and then every hour with @p container; a second call replaces the timer.
    void scheduleAutomaticBackups(ModelContainer *container, CurrentUser currentUser);
    bool isScheduled() const { return m_timer.isActive(); }

    /// The check: makes a backup when one is due for the signed-in user. Never throws.
    void runAutomaticBackupIfDue();

    /// One backup of @p container into the user's folder, then pruning. Throws StoreError or
    /// std::runtime_error.
    void performAutomaticBackup(const QUuid &userId, int retentionCount);

    /// Deletes the oldest "Velto-auto-*.store" copies (with their side files) beyond @p keep.
    static void pruneAutomaticBackups(const QString &folder, int keep);

    QString backupsDirectory(const QUuid &userId) const;

Q_SIGNALS:
    /// A backup was written; lists of the folder reload.
    void backupWritten(const QString &path);

private:
    Settings *m_settings;
    const Clock *m_clock;
    QString m_storePath;
    QPointer<ModelContainer> m_container;
    CurrentUser m_currentUser;
    QTimer m_timer;
};
