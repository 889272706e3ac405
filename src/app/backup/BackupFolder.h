#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class Settings;

/// Where a user's backups live, how they are named and under which settings keys their schedule is kept.
namespace BackupFolder {

inline constexpr auto automaticPrefix = "Velto-auto-";

/// "<data folder>/Accounts/<user id in lower case>/Backups".
QString directory(const QString &dataFolder, const QUuid &userId);
/// "Velto-auto-yyyy-MM-dd-HHmmss.store".
QString automaticName(const QDateTime &localTime);
/// "Velto-yyyy-MM-dd-HHmmss.store"; never starts like an automatic name, so pruning never takes it.
QString keptCopyName(const QDateTime &localTime);
/// @p path itself when free, else the same name with " 2", " 3", … before the extension.
QString freePath(const QString &path);

/// The key under which the schedule of @p userId is kept; the bare key without a user.
QString key(const QString &baseKey, const std::optional<QUuid> &userId);

/// The backup schedule as both the check and the settings screen read it.
struct Schedule {
    bool enabled = true;
    int intervalHours = 6;
    int retentionCount = 10;
    double lastAutomaticBackup = 0;
    double lastBackup = 0;

    /// The fewest copies the settings screen shows and sets; the check itself keeps at least one.
    static constexpr int minimumRetention = 3;
    static Schedule read(const Settings &settings, const std::optional<QUuid> &userId);
};

inline const QString enabledKey = QStringLiteral("automaticBackupsEnabled");
inline const QString intervalKey = QStringLiteral("automaticBackupIntervalHours");
inline const QString retentionKey = QStringLiteral("automaticBackupRetentionCount");
inline const QString lastAutomaticKey = QStringLiteral("lastAutomaticBackupDate");
inline const QString lastBackupKey = QStringLiteral("lastBackupDate");

} // namespace BackupFolder
