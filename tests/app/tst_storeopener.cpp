#include "app/StoreLocation.h"
#include "app/StoreOpener.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/ManualClock.h"
#include "platform/store/ModelContext.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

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
    StoreOpener opener() const { return StoreOpener(m_reporting.get(), &m_clock, {}); }
    QString expectedRecoveryName() const
    {
        return u"recovery-backup-"_s + m_clock.now().toLocalTime().toString(u"yyyyMMdd-HHmmss"_s)
            + u".store"_s;
    }

private Q_SLOTS:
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

        const StoreOpenResult result = opener().open(store);

        QVERIFY(result.container);
        const QString backup = path(u"data/"_s + expectedRecoveryName());
        QCOMPARE(result.backupPath, std::optional<QString>(backup));
        QCOMPARE(readFile(backup), damagedBytes);
        QVERIFY(!QFile::exists(backup + u"-wal"_s));
        QVERIFY(!QFile::exists(backup + u"-shm"_s));
        QCOMPARE(reportedContexts(eventLogPath()), QStringList {u"model_container_open_failed_recovering"_s});

        // The fresh store in the old place opens as it is from now on.
        result.container->mainContext().save(u"check"_s);
        StoreOpenResult again = opener().open(store);
        QVERIFY(again.container);
        QCOMPARE(again.backupPath, std::nullopt);
    }

    void recoveryCopyReplacesOneOfTheSameName()
    {
        const QString store = path(u"default.store"_s);
        writeFile(store, damagedBytes);
        writeFile(path(expectedRecoveryName()), "older copy");
        writeFile(path(expectedRecoveryName() + u"-shm"_s), "older shm");

        const StoreOpenResult result = opener().open(store);
        QCOMPARE(readFile(*result.backupPath), damagedBytes);
        // Only the store's own files move: a companion it did not have stays as it was.
        QCOMPARE(readFile(*result.backupPath + u"-shm"_s), QByteArray("older shm"));
    }

    void firstLaunchCreatesTheStoreAndItsFolder()
    {
        const QString store = path(u"not/yet/there/default.store"_s);
        const StoreOpenResult result = opener().open(store);
        QVERIFY(result.container);
        QCOMPARE(result.backupPath, std::nullopt);
        QVERIFY(QFile::exists(store));
        QVERIFY(reportedContexts(eventLogPath()).isEmpty());
    }

    void secondFailureIsThrown()
    {
        // A folder that is a file: nothing can be created there, nor moved away.
        writeFile(path(u"blocked"_s), "a file, not a folder");
        const QString store = path(u"blocked/default.store"_s);
        QVERIFY_THROWS_EXCEPTION(StoreError, opener().open(store));
        QCOMPARE(reportedContexts(eventLogPath()), QStringList {u"model_container_open_failed_recovering"_s});
        QCOMPARE(readFile(path(u"blocked"_s)), QByteArray("a file, not a folder"));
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
        writeFile(path(u"blocked"_s), "a file");
        StoreOpener storeOpener(m_reporting.get(), &m_clock, {});
        StoreOpenOutcome outcome
            = QCoro::waitFor(storeOpener.openInBackground(path(u"blocked/default.store"_s)));
        QVERIFY(outcome.error);
        QVERIFY(!outcome.result.container);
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
