#include "app/backup/AutomaticBackups.h"

#include "app/backup/BackupFolder.h"
#include "app/backup/StoreCopy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBackups, "com.fernlake.Velto.Backups")

namespace {
constexpr int checkIntervalMs = 3600 * 1000;
}

AutomaticBackups::AutomaticBackups(Settings *settings, const Clock *clock, QString storePath, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_storePath(std::move(storePath))
{
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AutomaticBackups::runAutomaticBackupIfDue);
}

void AutomaticBackups::scheduleAutomaticBackups(ModelContainer *container, CurrentUser currentUser)
{
    m_timer.stop();
    m_container = container;
    m_currentUser = std::move(currentUser);
    runAutomaticBackupIfDue();
    m_timer.start();
}

QString AutomaticBackups::backupsDirectory(const QUuid &userId) const
{
    return BackupFolder::directory(dataFolder(), userId);
}

QString AutomaticBackups::dataFolder() const
{
    return QFileInfo(m_storePath).absolutePath();
}

void AutomaticBackups::runAutomaticBackupIfDue()
{
    const std::optional<QUuid> userId = m_currentUser ? m_currentUser() : std::nullopt;
    if (!userId || !m_container)
        return;
    const BackupFolder::Schedule schedule = BackupFolder::Schedule::read(*m_settings, userId);
    if (!schedule.enabled)
        return;
    const double now = double(m_clock->now().toMSecsSinceEpoch()) / 1000.0;
    const double interval = double(schedule.intervalHours) * 3600.0;
    if (schedule.lastAutomaticBackup != 0 && now - schedule.lastAutomaticBackup < interval)
        return;
    try {
        m_container->mainContext().save(u"automaticBackup"_s);
        performAutomaticBackup(*userId, schedule.retentionCount);
    } catch (const std::exception &error) {
        veltoWarning(lcBackups, "VeltoApp") << "Automatic backup failed: " << error.what();
        return;
    }
    m_settings->setValue(BackupFolder::key(BackupFolder::lastAutomaticKey, userId), now);
    m_settings->setValue(BackupFolder::key(BackupFolder::lastBackupKey, userId), now);
}

void AutomaticBackups::performAutomaticBackup(const QUuid &userId, int retentionCount)
{
    const QString folder = backupsDirectory(userId);
    if (!QDir().mkpath(folder))
        throw std::runtime_error("Could not create the backup folder.");
    const QString target = QDir(folder).filePath(BackupFolder::automaticName(m_clock->now().toLocalTime()));
    if (StoreCopy::write(*m_container, m_storePath, target))
        Q_EMIT backupWritten(target);
    pruneAutomaticBackups(folder, retentionCount);
}

void AutomaticBackups::pruneAutomaticBackups(const QString &folder, int keep)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw std::runtime_error("Could not list the backup folder.");
    QFileInfoList candidates;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files)) {
        if (entry.fileName().startsWith(QLatin1StringView(BackupFolder::automaticPrefix))
            && entry.suffix() == u"store"_s)
            candidates.append(entry);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    for (qsizetype i = std::max(keep, 1); i < candidates.size(); ++i)
        StoreCopy::removeFiles(candidates.at(i).filePath());
}
