// The backup block: export while a timer runs, the kept copies, the schedule as the block reads it,
// and restore and import, which are checked, staged and applied by the next launch.
#include "StoreFileSql.h"

#include "app/StoreModels.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/BackupFolder.h"
#include "app/backup/BackupSettingsModel.h"
#include "app/backup/PendingRestore.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QUuid modelAnn = QUuid::fromString(u"a1b2c3d4-0000-4000-8000-00000000000a"_s);

std::vector<QString> notesIn(const QString &path)
{
    auto opened = ModelContainer::open(StoreConfiguration::readOnlyFile(path), storeModelTypes());
    std::vector<QString> notes;
    for (const TimeEntry *entry : opened->mainContext().fetch<TimeEntry>())
        notes.push_back(entry->note());
    std::sort(notes.begin(), notes.end());
    return notes;
}

} // namespace

class BackupSettingsModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<AutomaticBackups> m_automatic;
    std::unique_ptr<BackupSettingsModel> m_model;
    std::optional<QUuid> m_user = modelAnn;

    QString storePath() const { return m_dir->filePath(u"data/default.store"_s); }

    TimeEntry *addEntry(const QString &note, bool running = false)
    {
        TimeEntry::Values values;
        values.note = note;
        values.startedAt = m_clock->now().addSecs(-3600);
        if (!running)
            values.endedAt = m_clock->now();
        return m_store->mainContext().insert(TimeEntry::make(values));
    }

    /// A second store, as another launch or another machine left it.
    QString otherStore(const QString &path, const QString &note)
    {
        auto other = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
        TimeEntry::Values values;
        values.note = note;
        values.startedAt = m_clock->now();
        other->mainContext().insert(TimeEntry::make(values));
        other->mainContext().save(u"fixture"_s);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_dir->filePath(u"data"_s)));
        m_settings = std::make_unique<Settings>(m_dir->filePath(u"settings.ini"_s));
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()));
        m_store = ModelContainer::open(StoreConfiguration::file(storePath()), storeModelTypes());
        m_automatic = std::make_unique<AutomaticBackups>(m_settings.get(), m_clock.get(), storePath());
        m_user = modelAnn;
        m_model = std::make_unique<BackupSettingsModel>(
            BackupSettingsModel::Dependencies {m_settings.get(), m_clock.get(), [this] { return m_user; },
                m_store.get(), m_automatic.get(), storePath(), storeModelTypes()});
    }

    void cleanup()
    {
        m_model.reset();
        m_automatic.reset();
        m_store.reset();
    }

    void exportWhileATimerRunsHoldsEveryEntry()
    {
        addEntry(u"Saved"_s);
        m_store->mainContext().save(u"test"_s);
        addEntry(u"Running, unsaved"_s, true);
        QSignalSpy alerts(m_model.get(), &BackupSettingsModel::alertRequested);

        const QString target = m_dir->filePath(u"export/Velto-backup.store"_s);
        QVERIFY(QDir().mkpath(m_dir->filePath(u"export"_s)));
        m_model->exportBackup(QUrl::fromLocalFile(target));

        QCOMPARE(alerts.size(), 1);
        QCOMPARE(m_model->alertMessage(), u"Backup saved successfully."_s);
        QVERIFY(!QFileInfo::exists(target + u"-wal"_s));
        QCOMPARE(notesIn(target), (std::vector {u"Running, unsaved"_s, u"Saved"_s}));
        QCOMPARE(m_settings->real(BackupFolder::key(BackupFolder::lastBackupKey, modelAnn)), 1772614800.0);
        QVERIFY(m_model->lastBackupText().startsWith(u"Last backup: "_s));
        QCOMPARE(m_model->availableBackups().size(), 1);
        QCOMPARE(notesIn(m_model->availableBackups().front().toMap().value(u"url"_s).toUrl().toLocalFile()),
            notesIn(target));
    }

    void twoExportsInOneSecondKeepTwoCopies()
    {
        addEntry(u"First"_s);
        m_model->exportBackup(QUrl::fromLocalFile(m_dir->filePath(u"one.store"_s)));
        addEntry(u"Second"_s);
        m_model->exportBackup(QUrl::fromLocalFile(m_dir->filePath(u"two.store"_s)));

        QCOMPARE(m_model->alertMessage(), u"Backup saved successfully."_s);
        const QString folder = m_model->backupsDirectory();
        const QString stamp = m_clock->now().toLocalTime().toString(u"yyyy-MM-dd-HHmmss"_s);
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
            (QStringList {u"Velto-"_s + stamp + u" 2.store"_s, u"Velto-"_s + stamp + u".store"_s}));
        QCOMPARE(
            notesIn(folder + u"/Velto-"_s + stamp + u" 2.store"_s), (std::vector {u"First"_s, u"Second"_s}));
        QCOMPARE(m_model->availableBackups().size(), 2);
    }

    void withoutAUserTheBareKeysAndNoFolder()
    {
        m_user.reset();
        m_model->userChanged();
        m_model->setIntervalHours(40);
        m_model->exportBackup(QUrl::fromLocalFile(m_dir->filePath(u"chosen.store"_s)));

        QCOMPARE(m_settings->integer(BackupFolder::intervalKey), 24);
        QVERIFY(m_settings->contains(BackupFolder::lastBackupKey));
        QVERIFY(QFileInfo::exists(m_dir->filePath(u"chosen.store"_s)));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(u"data/Accounts"_s)));
        QVERIFY(m_model->availableBackups().isEmpty());
    }

    void readsTheScheduleAsTheCheckDoes()
    {
        m_settings->setValue(BackupFolder::key(BackupFolder::retentionKey, modelAnn), 1);
        m_settings->setValue(BackupFolder::key(BackupFolder::intervalKey, modelAnn), 0);
        QCOMPARE(m_model->retentionCount(), 3);
        QCOMPARE(m_model->intervalHours(), 1);
        QVERIFY(m_model->automaticBackupsEnabled());
        QCOMPARE(
            m_model->lastAutomaticBackupText(), u"Automatic backups run at launch and hourly when due."_s);
        m_model->setRetentionCount(2);
        QCOMPARE(m_settings->integer(BackupFolder::key(BackupFolder::retentionKey, modelAnn)), 3);
    }

    void restoreAndImportAreStagedThenAppliedAtLaunch_data()
    {
        QTest::addColumn<bool>("fromTheList");
        QTest::addRow("restore from the list") << true;
        QTest::addRow("import a file") << false;
    }

    void restoreAndImportAreStagedThenAppliedAtLaunch()
    {
        QFETCH(bool, fromTheList);
        addEntry(u"Current"_s);
        m_store->mainContext().save(u"test"_s);
        QString backup;
        if (fromTheList) {
            m_model->exportBackup(QUrl::fromLocalFile(m_dir->filePath(u"export.store"_s)));
            backup = m_model->availableBackups().front().toMap().value(u"url"_s).toUrl().toLocalFile();
            addEntry(u"After the backup"_s);
            m_store->mainContext().save(u"test"_s);
        } else {
            backup = otherStore(m_dir->filePath(u"from-elsewhere.store"_s), u"Imported"_s);
        }
        QSignalSpy confirmations(m_model.get(), &BackupSettingsModel::restoreConfirmationRequested);
        QSignalSpy restarts(m_model.get(), &BackupSettingsModel::restartRequested);

        m_model->requestRestore(QUrl::fromLocalFile(backup));
        QCOMPARE(confirmations.size(), 1);
        QCOMPARE(restarts.size(), 0);
        m_model->confirmRestore();
        QCOMPARE(restarts.size(), 1);
        // The open store is untouched until the next launch.
        QCOMPARE(m_store->mainContext().fetch<TimeEntry>().size(), size_t(fromTheList ? 2 : 1));
        m_store.reset();

        QVERIFY(PendingRestore::apply(storePath()));
        QVERIFY(!QFileInfo::exists(PendingRestore::stagedPath(storePath())));
        QVERIFY(!QFileInfo::exists(storePath() + u"-wal"_s));
        QCOMPARE(
            notesIn(storePath()), fromTheList ? std::vector {u"Current"_s} : std::vector {u"Imported"_s});
        QVERIFY(!PendingRestore::apply(storePath()));
    }

    void aFileThatIsNoStoreIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a database of another program
        QTest::addRow("text file") << QByteArray("not a database\n");
        QTest::addRow("another program's database") << QByteArray();
    }

    void aFileThatIsNoStoreIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(u"chosen.store"_s);
        if (bytes.isEmpty()) {
            execSql(path,
                "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES "
                "('x');");
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QSignalSpy restarts(m_model.get(), &BackupSettingsModel::restartRequested);

        m_model->requestRestore(QUrl::fromLocalFile(path));
        m_model->confirmRestore();

        QCOMPARE(restarts.size(), 0);
        QVERIFY2(
            m_model->alertMessage().startsWith(u"Restore failed: "_s), qPrintable(m_model->alertMessage()));
        QVERIFY(!QFileInfo::exists(PendingRestore::stagedPath(storePath())));
    }
};

QTEST_GUILESS_MAIN(BackupSettingsModelTest)
#include "tst_backupsettingsmodel.moc"
