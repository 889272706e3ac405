#include "app/backup/BackupFolder.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace BackupFolder {

QString directory(const QString &dataFolder, const QUuid &userId)
{
    return QDir(dataFolder).filePath(u"Accounts/"_s + UuidText::lower(userId) + u"/Backups"_s);
}

QString automaticName(const QDateTime &localTime)
{
    return QLatin1StringView(automaticPrefix) + localTime.toString(u"yyyy-MM-dd-HHmmss"_s) + u".store"_s;
}

QString keptCopyName(const QDateTime &localTime)
{
    return u"Velto-"_s + localTime.toString(u"yyyy-MM-dd-HHmmss"_s) + u".store"_s;
}

QString freePath(const QString &path)
{
    const QFileInfo info(path);
    QString candidate = path;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = info.dir().filePath(
            info.completeBaseName() + u" "_s + QString::number(n) + u"."_s + info.suffix());
    return candidate;
}

QString key(const QString &baseKey, const std::optional<QUuid> &userId)
{
    return userId ? Settings::userKey(baseKey, *userId) : baseKey;
}

Schedule Schedule::read(const Settings &settings, const std::optional<QUuid> &userId)
{
    Schedule schedule;
    schedule.enabled = settings.boolean(key(enabledKey, userId)).value_or(true);
    schedule.intervalHours = int(std::max<qint64>(settings.integer(key(intervalKey, userId)).value_or(6), 1));
    // The check keeps at least one copy; the screen shows and sets no fewer than three.
    schedule.retentionCount = int(std::clamp<qint64>(
        settings.integer(key(retentionKey, userId)).value_or(10), 1, std::numeric_limits<int>::max()));
    schedule.lastAutomaticBackup = settings.real(key(lastAutomaticKey, userId)).value_or(0);
    schedule.lastBackup = settings.real(key(lastBackupKey, userId)).value_or(0);
    return schedule;
}

} // namespace BackupFolder
