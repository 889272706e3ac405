#include "app/backup/BackupSettingsModel.h"

#include "app/backup/AutomaticBackups.h"
#include "app/backup/BackupFolder.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreCopy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int minimumInterval = 1;
constexpr int maximumInterval = 24;
constexpr int maximumRetention = 30;

QString dateText(const QDateTime &at)
{
    return DateText::date(at.toLocalTime(), DateText::Style::Abbreviated);
}

QString timeText(const QDateTime &at)
{
    return DateText::time(at.toLocalTime().time());
}

QDateTime fromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

} // namespace

BackupSettingsModel::BackupSettingsModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Automatic backups made while the block is shown appear at once.
    connect(m_deps.automaticBackups, &AutomaticBackups::backupWritten, this, [this] {
        Q_EMIT settingsChanged();
        loadAvailableBackups();
    });
    loadAvailableBackups();
}

std::optional<QUuid> BackupSettingsModel::currentUser() const
{
    return m_deps.currentUser ? m_deps.currentUser() : std::nullopt;
}

void BackupSettingsModel::userChanged()
{
    Q_EMIT settingsChanged();
    loadAvailableBackups();
}

QString BackupSettingsModel::key(const QString &baseKey) const
{
    return BackupFolder::key(baseKey, currentUser());
}

QString BackupSettingsModel::backupsDirectory() const
{
    const std::optional<QUuid> user = currentUser();
    return user ? m_deps.automaticBackups->backupsDirectory(*user) : QString();
}

QString BackupSettingsModel::lastBackupText() const
{
    const double last = BackupFolder::Schedule::read(*m_deps.settings, currentUser()).lastBackup;
    return last > 0 ? u"Last backup: "_s + dateText(fromSeconds(last)) : u"No backup yet"_s;
}

QString BackupSettingsModel::lastAutomaticBackupText() const
{
    const double last = BackupFolder::Schedule::read(*m_deps.settings, currentUser()).lastAutomaticBackup;
    if (last <= 0)
        return u"Automatic backups run at launch and hourly when due."_s;
    const QDateTime at = fromSeconds(last);
    return u"Last automatic backup: "_s + dateText(at) + u" at "_s + timeText(at);
}

bool BackupSettingsModel::automaticBackupsEnabled() const
{
    return BackupFolder::Schedule::read(*m_deps.settings, currentUser()).enabled;
}

void BackupSettingsModel::setAutomaticBackupsEnabled(bool enabled)
{
    m_deps.settings->setValue(key(BackupFolder::enabledKey), enabled);
    Q_EMIT settingsChanged();
}

int BackupSettingsModel::intervalHours() const
{
    return BackupFolder::Schedule::read(*m_deps.settings, currentUser()).intervalHours;
}

void BackupSettingsModel::setIntervalHours(int hours)
{
    m_deps.settings->setValue(
        key(BackupFolder::intervalKey), std::clamp(hours, minimumInterval, maximumInterval));
    Q_EMIT settingsChanged();
}

int BackupSettingsModel::retentionCount() const
{
    return std::max(BackupFolder::Schedule::read(*m_deps.settings, currentUser()).retentionCount,
        BackupFolder::Schedule::minimumRetention);
}

void BackupSettingsModel::setRetentionCount(int count)
{
    m_deps.settings->setValue(key(BackupFolder::retentionKey),
        std::clamp(count, BackupFolder::Schedule::minimumRetention, maximumRetention));
    Q_EMIT settingsChanged();
}

void BackupSettingsModel::showAlert(const QString &message)
{
    m_alertMessage = message;
    Q_EMIT alertRequested();
}

void BackupSettingsModel::exportBackup(const QUrl &target)
{
    if (!target.isLocalFile())
        return;
    const QString path = target.toLocalFile();
    try {
        m_deps.container->mainContext().save(u"exportBackup"_s);
    } catch (const StoreError &) {
        // What is saved is exported; the rest stays pending in the session.
    }
    try {
        if (!StoreCopy::write(*m_deps.container, m_deps.storePath, path)) {
            showAlert(u"Could not locate the database file."_s);
            return;
        }
    } catch (const StoreError &) {
        showAlert(u"Backup incomplete — some files could not be copied: "_s
            + QFileInfo(m_deps.storePath).fileName());
        return;
    }
    const double now = double(m_deps.clock->now().toMSecsSinceEpoch()) / 1000.0;
    m_deps.settings->setValue(key(BackupFolder::lastBackupKey), now);
    Q_EMIT settingsChanged();
    keepBackupCopy();
    showAlert(u"Backup saved successfully."_s);
}

void BackupSettingsModel::keepBackupCopy()
{
    const QString folder = backupsDirectory();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // A second export in the same second gets a suffix rather than losing its copy.
    const QString target = BackupFolder::freePath(
        QDir(folder).filePath(BackupFolder::keptCopyName(m_deps.clock->now().toLocalTime())));
    try {
        StoreCopy::write(*m_deps.container, m_deps.storePath, target);
    } catch (const StoreError &) {
        // The export itself succeeded; the kept copy is a convenience.
    }
    loadAvailableBackups();
}

void BackupSettingsModel::requestRestore(const QUrl &backup)
{
    if (!backup.isLocalFile())
        return;
    m_pendingRestorePath = backup.toLocalFile();
    Q_EMIT restoreConfirmationRequested();
}

void BackupSettingsModel::cancelRestore()
{
    m_pendingRestorePath.clear();
}

void BackupSettingsModel::confirmRestore()
{
    if (m_pendingRestorePath.isEmpty())
        return;
    try {
        PendingRestore::stage(m_pendingRestorePath, m_deps.storePath, m_deps.modelTypes);
    } catch (const StoreError &error) {
        showAlert(u"Restore failed: "_s + error.message());
        return;
    }
    Q_EMIT restartRequested();
}

void BackupSettingsModel::removeBackup(const QUrl &backup)
{
    // Only what lies in the user's own folder can be removed from here.
    const QString folder = backupsDirectory();
    if (!folder.isEmpty() && backup.isLocalFile()
        && QFileInfo(backup.toLocalFile()).absolutePath() == QDir(folder).absolutePath())
        StoreCopy::removeFiles(backup.toLocalFile());
    loadAvailableBackups();
}

void BackupSettingsModel::loadAvailableBackups()
{
    QFileInfoList files;
    if (const QString folder = backupsDirectory(); !folder.isEmpty()) {
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files)) {
            if (entry.suffix() == u"store"_s)
                files.append(entry);
        }
    }
    std::stable_sort(files.begin(), files.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    m_availableBackups.clear();
    for (const QFileInfo &file : files) {
        const QDateTime at = file.lastModified();
        m_availableBackups.append(QVariantMap {{u"url"_s, QUrl::fromLocalFile(file.absoluteFilePath())},
            {u"date"_s, dateText(at)}, {u"time"_s, timeText(at)}});
    }
    Q_EMIT availableBackupsChanged();
}
