#include "PermissionChecks.h"
#include "StoreFileSql.h"
#include "app/StoreLocation.h"
#include "app/StoreOpener.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/ManualClock.h"
#include "platform/store/ModelContext.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray damagedBytes = "this is not a database, it only has the right name\n";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A store with some rows in it, closed: the file a person's data lives in.
void writeStoreWithRows(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    execSql(path,
        "PRAGMA journal_mode = WAL; CREATE TABLE Note (id BLOB PRIMARY KEY, text TEXT);"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
        " INSERT INTO Note SELECT randomblob(16), hex(randomblob(40)) FROM n");
}

/// What holds the store while it is opened: another connection, and file permissions that bind root too.
struct Holder {
    sqlite3 *other = nullptr;
    std::unique_ptr<PermissionChecks> permissions;
    ~Holder() { sqlite3_close(other); }
};

/// Shapes the store at `path` (and may hold it through `holder`) before it is opened.
using Setup = void (*)(const QString &path, Holder &holder);

} // namespace

Q_DECLARE_METATYPE(Setup)

namespace {

void holdForWriting(const QString &path, Holder &holder)
{
    sqlite3_open(QFile::encodeName(path).constData(), &holder.other);
    QCOMPARE(sqlite3_exec(holder.other, "BEGIN IMMEDIATE; DELETE FROM Note WHERE rowid = 1", nullptr, nullptr,
                 nullptr),
        SQLITE_OK);
}

void heldByAWriter(const QString &path, Holder &holder)
{
    writeStoreWithRows(path);
    holdForWriting(path, holder);
}

// Nothing to upgrade: the open writes nothing, and another writer still makes it busy.
void heldByAWriterOfACurrentFile(const QString &path, Holder &holder)
{
    writeStoreWithRows(path);
    execSql(path, "PRAGMA user_version = 1");
    holdForWriting(path, holder);
}

void heldExclusively(const QString &path, Holder &holder)
{
    writeStoreWithRows(path);
    sqlite3_open(QFile::encodeName(path).constData(), &holder.other);
    QCOMPARE(sqlite3_exec(holder.other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr,
                 nullptr, nullptr),
        SQLITE_OK);
}

void writeProtected(const QString &path, Holder &holder)
{
    writeStoreWithRows(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    holder.permissions = std::make_unique<PermissionChecks>();
}

void folderWriteProtected(const QString &path, Holder &holder)
{
    writeStoreWithRows(path);
    QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    holder.permissions = std::make_unique<PermissionChecks>();
}

void folderIsAFile(const QString &path, Holder &)
{
    writeFile(QFileInfo(path).absolutePath(), "a file where the data folder should be");
}

void writtenByANewerBuild(const QString &path, Holder &)
{
    writeStoreWithRows(path);
    execSql(path, "PRAGMA user_version = 99");
}

void truncated(const QString &path, Holder &)
{
    writeStoreWithRows(path);
    QFile file(path);
    QVERIFY(file.resize(file.size() / 2));
}

// A file of this build's format needs nothing written at open; its check runs beside the load.
void freePagesMiscountedInACurrentFile(const QString &path, Holder &)
{
    writeStoreWithRows(path);
    execSql(path, "PRAGMA user_version = 1");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(36));
    file.write(QByteArray("\0\0\0\3", 4));
}

void randomBytes(const QString &path, Holder &)
{
    QByteArray bytes(64 * 1024, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    writeFile(path, bytes);
}

QStringList reportedContexts(const QString &eventLogPath)
{
    QStringList contexts;
    for (const QByteArray &line : readFile(eventLogPath).split('\n')) {
        if (!line.isEmpty())
            contexts.append(QJsonDocument::fromJson(line)[u"tags"_s][u"velto.context"_s].toString());
    }
    return contexts;
}

} // namespace

class StoreOpenerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ErrorReporting> m_reporting;
    // 09:15:00 UTC; the recovery name uses the local time of this instant.
    ManualClock m_clock {QDateTime(QDate(2026, 3, 4), QTime(9, 15, 0), Qt::UTC)};

    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    QString eventLogPath() const { return path(u"logs/events.jsonl"_s); }
    // A lock is not waited out for long here: each attempt already waits out SQLite's own busy time.
    StoreOpener opener() const { return StoreOpener(m_reporting.get(), &m_clock, {}, 300ms); }
    QString expectedRecoveryName() const
    {
        return u"recovery-backup-"_s + m_clock.now().toLocalTime().toString(u"yyyyMMdd-HHmmss"_s)
            + u".store"_s;
    }

private Q_SLOTS:
    // The modes the test checks are those a usual umask gives; the store's own must not depend on it.
    void initTestCase() { ::umask(022); }

    void cleanup()
    {
        // Folders a case write-protected must be removable again.
        ::chmod(QFile::encodeName(path(u"data"_s)).constData(), 0700);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_reporting = std::make_unique<ErrorReporting>();
        ErrorReportingConfig config;
        config.key = u"test-key"_s;
        config.eventLogPath = eventLogPath();
        m_reporting->start(config);
    }

    void damagedStoreIsMovedAside()
    {
        const QString store = path(u"data/default.store"_s);
        writeFile(store, damagedBytes);

        StoreOpenOutcome outcome = opener().open(store);
        const StoreOpenResult &result = outcome.result;

        QVERIFY(result.container);
        QVERIFY(outcome.foundDamaged);
        const QString backup = path(u"data/"_s + expectedRecoveryName());
        QCOMPARE(result.backupPath, std::optional<QString>(backup));
        QCOMPARE(readFile(backup), damagedBytes);
        QVERIFY(!QFile::exists(backup + u"-wal"_s));
        QVERIFY(!QFile::exists(backup + u"-shm"_s));
        QCOMPARE(reportedContexts(eventLogPath()), QStringList {u"model_container_open_failed_recovering"_s});

        // The fresh store in the old place opens as it is from now on.
        result.container->mainContext().save(u"check"_s);
        StoreOpenOutcome again = opener().open(store);
        QVERIFY(again.result.container);
        QCOMPARE(again.result.backupPath, std::nullopt);
    }

    void recoveryCopyReplacesOneOfTheSameName()
    {
        const QString store = path(u"default.store"_s);
        writeFile(store, damagedBytes);
        writeFile(path(expectedRecoveryName()), "older copy");
        writeFile(path(expectedRecoveryName() + u"-shm"_s), "older shm");

        const StoreOpenResult result = opener().open(store).result;
        QCOMPARE(readFile(*result.backupPath), damagedBytes);
        // Only the store's own files move: a companion it did not have stays as it was.
        QCOMPARE(readFile(*result.backupPath + u"-shm"_s), QByteArray("older shm"));
    }

    void firstLaunchCreatesTheStoreAndItsFolderForTheOwnerOnly()
    {
        const QString store = path(u"not/yet/there/default.store"_s);
        const StoreOpenResult result = opener().open(store).result;
        QVERIFY(result.container);
        QCOMPARE(result.backupPath, std::nullopt);
        QVERIFY(reportedContexts(eventLogPath()).isEmpty());
        QCOMPARE(fileMode(path(u"not/yet/there"_s)), 0700);
        for (const QString &file : StoreLocation::storeFilePaths(store))
            QCOMPARE(fileMode(file), 0600);
    }

    void storeOfAnEarlierBuildIsMadeTheOwnersOnly()
    {
        const QString store = path(u"data/default.store"_s);
        writeStoreWithRows(store);
        ::chmod(QFile::encodeName(path(u"data"_s)).constData(), 0755);
        ::chmod(QFile::encodeName(store).constData(), 0644);
        QCOMPARE(fileMode(store), 0644);
        const StoreOpenOutcome outcome = opener().open(store);
        QVERIFY(outcome.result.container);
        QCOMPARE(fileMode(path(u"data"_s)), 0700);
        for (const QString &file : StoreLocation::storeFilePaths(store))
            QCOMPARE(fileMode(file), 0600);
    }

    void onlyADamagedStoreIsMovedAside_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<StoreError::Kind>("kind");
        QTest::addRow("held by a writer") << &heldByAWriter << false << StoreError::Kind::Busy;
        QTest::addRow("held by a writer, nothing to upgrade")
            << &heldByAWriterOfACurrentFile << false << StoreError::Kind::Busy;
        QTest::addRow("held exclusively") << &heldExclusively << false << StoreError::Kind::Busy;
        QTest::addRow("write-protected file") << &writeProtected << false << StoreError::Kind::AccessDenied;
        QTest::addRow("write-protected folder")
            << &folderWriteProtected << false << StoreError::Kind::AccessDenied;
        QTest::addRow("folder is a file") << &folderIsAFile << false << StoreError::Kind::CannotOpen;
        QTest::addRow("written by a newer build")
            << &writtenByANewerBuild << false << StoreError::Kind::IncompatibleSchema;
        QTest::addRow("truncated") << &truncated << true << StoreError::Kind::NotADatabase;
        QTest::addRow("random bytes") << &randomBytes << true << StoreError::Kind::NotADatabase;
        QTest::addRow("free pages miscounted, nothing to upgrade")
            << &freePagesMiscountedInACurrentFile << true << StoreError::Kind::NotADatabase;
    }

    void onlyADamagedStoreIsMovedAside()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, damaged);
        QFETCH(StoreError::Kind, kind);
        const QString store = path(u"data/default.store"_s);
        Holder holder;
        setup(store, holder);
        const QByteArray before = readFile(store);
        const int modeBefore = fileMode(store);

        StoreOpenOutcome outcome = opener().open(store);

        QCOMPARE(outcome.foundDamaged, damaged);
        const QStringList copies = QDir(path(u"data"_s)).entryList({u"recovery-backup-*"_s}, QDir::Files);
        if (damaged) {
            // Moved aside whole, kept for the rescue of its entries, and a fresh store in its place.
            QVERIFY(outcome.result.container);
            QCOMPARE(
                outcome.result.backupPath, std::optional<QString>(path(u"data/"_s + expectedRecoveryName())));
            QCOMPARE(readFile(*outcome.result.backupPath), before);
            QCOMPARE(fileMode(*outcome.result.backupPath), 0600);
            QCOMPARE(
                reportedContexts(eventLogPath()), QStringList {u"model_container_open_failed_recovering"_s});
            return;
        }
        QVERIFY(!outcome.result.container);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), kind);
        QVERIFY(copies.isEmpty());
        QCOMPARE(readFile(store), before);
        QCOMPARE(fileMode(store), modeBefore);
        QVERIFY(reportedContexts(eventLogPath()).isEmpty());
        if (holder.other) {
            // The holder goes on undisturbed: what it has begun commits into the same file.
            const char *sql = sqlite3_get_autocommit(holder.other) ? "SELECT count(*) FROM Note"
                                                                   : "COMMIT; SELECT count(*) FROM Note";
            QCOMPARE(sqlite3_exec(holder.other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }

    void aLockReleasedWhileWaitingIsOpenedAsItIs()
    {
        const QString store = path(u"default.store"_s);
        Holder holder;
        heldExclusively(store, holder);
        StoreOpener patient(m_reporting.get(), &m_clock, {}, 10s);
        QTimer::singleShot(2500ms, [&holder] {
            sqlite3_close(holder.other);
            holder.other = nullptr;
        });
        StoreOpenOutcome outcome = QCoro::waitFor(patient.openInBackground(store));
        QVERIFY(!outcome.error);
        QVERIFY(outcome.result.container);
        QCOMPARE(outcome.result.backupPath, std::nullopt);
        QVERIFY(QDir(m_dir->path()).entryList({u"recovery-backup-*"_s}).isEmpty());
    }

    void movingTakesTheCompanionsThatExist_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("all three") << QStringList {u"a.store"_s, u"a.store-wal"_s, u"a.store-shm"_s}
                                   << QStringList {u"b.store"_s, u"b.store-shm"_s, u"b.store-wal"_s};
        QTest::addRow("no wal") << QStringList {u"a.store"_s, u"a.store-shm"_s}
                                << QStringList {u"b.store"_s, u"b.store-shm"_s};
        QTest::addRow("companions only") << QStringList {u"a.store-wal"_s} << QStringList {u"b.store-wal"_s};
    }

    void movingTakesTheCompanionsThatExist()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, expected);
        for (const QString &name : present)
            writeFile(path(name), name.toUtf8());
        StoreOpener::moveStoreFiles(path(u"a.store"_s), path(u"b.store"_s));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files, QDir::Name), expected);
        for (const QString &name : present)
            QCOMPARE(readFile(path(QString(name).replace(u"a."_s, u"b."_s))), name.toUtf8());
    }

    void backgroundOpeningHandsTheContainerToTheCaller()
    {
        writeFile(path(u"default.store"_s), damagedBytes);
        StoreOpener storeOpener(m_reporting.get(), &m_clock, {});
        StoreOpenOutcome outcome = QCoro::waitFor(storeOpener.openInBackground(path(u"default.store"_s)));
        QVERIFY(!outcome.error);
        QVERIFY(outcome.result.container);
        QCOMPARE(outcome.result.container->thread(), QThread::currentThread());
        QCOMPARE(outcome.result.container->mainContext().thread(), QThread::currentThread());
        QCOMPARE(outcome.result.backupPath, std::optional<QString>(path(expectedRecoveryName())));
        outcome.result.container->mainContext().save(u"check"_s);
    }

    void backgroundOpeningReportsTheSecondError()
    {
        // Damaged, in a folder nothing can be moved out of: the retry meets the same damaged file.
        writeFile(path(u"data/default.store"_s), damagedBytes);
        QFile::setPermissions(path(u"data"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        PermissionChecks permissions;
        StoreOpener storeOpener(m_reporting.get(), &m_clock, {});
        StoreOpenOutcome outcome
            = QCoro::waitFor(storeOpener.openInBackground(path(u"data/default.store"_s)));
        QVERIFY(outcome.foundDamaged);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), StoreError::Kind::NotADatabase);
        QVERIFY(!outcome.result.container);
        QCOMPARE(readFile(path(u"data/default.store"_s)), damagedBytes);
    }

    void recoveryNameFormat()
    {
        const QDateTime local(QDate(2026, 12, 1), QTime(23, 5, 9), Qt::LocalTime);
        QCOMPARE(StoreLocation::recoveryCopyPath(u"/data/Velto/default.store"_s, local),
            u"/data/Velto/recovery-backup-20261201-230509.store"_s);
        QCOMPARE(StoreLocation::storeFilePaths(u"/d/x.store"_s),
            (QStringList {u"/d/x.store"_s, u"/d/x.store-wal"_s, u"/d/x.store-shm"_s}));
    }
};

QTEST_GUILESS_MAIN(StoreOpenerTest)
#include "tst_storeopener.moc"
