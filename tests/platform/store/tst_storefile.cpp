// The store on disk: round trips, durability, schema upgrades, copies and files it must refuse.
#include "TestModels.h"

#include "PermissionChecks.h"
#include "StoreFileSql.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"
#include "platform/store/StoreError.h"

#include "StoreFileSql.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QUuid uid(int n)
{
    return QUuid(uint(0), 0, 0, 0, 0, 0, 0, 0, 0, 0, uchar(n));
}

QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::unique_ptr<ModelContainer> openFile(const QString &path)
{
    return ModelContainer::open(StoreConfiguration::file(path), testModelTypes());
}

// Reads one value straight from the file, past the store, to check what it wrote.
QVariant rawValue(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QVariant value;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER:
            value = qint64(sqlite3_column_int64(statement, 0));
            break;
        case SQLITE_TEXT:
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            break;
        default:
            break;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

Task *insertTask(ModelContext &context, const QString &name)
{
    auto task = std::make_shared<Task>();
    task->setName(name);
    return context.insert(task);
}

} // namespace

class StoreFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The modes checked are those a usual umask gives; the store's own must not depend on it.
    void initTestCase() { ::umask(022); }
    void everyAttributeTypeRoundTrips();
    void optionalAttributesRoundTripAbsent();
    void cellsOfAnotherStorageClassReadAsAbsent();
    void fileUsesWriteAheadLog();
    void filesAndCopiesAreTheOwnersOnly();
    void committedSavesSurviveACrash();
    void saveWritesOnlyTheColumnsItChanged();
    void olderStoreOpensWithNewerDeclarations();
    void failedSaveLeavesFileAndChangesAsTheyWere();
    void readOnlyContainerRefusesToSave();
    void backupIsAConsistentCopy();
    void readingTheWholeFileKeepsNoPagesCached();
    void savesInSlicesKeepNoPagesCachedOnceDone_data();
    void savesInSlicesKeepNoPagesCachedOnceDone();
    void aBulkCachesFewPagesWhileItLands();
    void aLargeTableReadApartKeepsEveryValueAndLink();
    void damagedFilesFailToOpenAndAreReleased_data();
    void damagedFilesFailToOpenAndAreReleased();
    void damagedIndexIsFoundByTheCheck();
    void aCheckBesideTheLoadFailsTheOpenBeforeAnyWrite_data();
    void aCheckBesideTheLoadFailsTheOpenBeforeAnyWrite();
    void inMemoryContainersAreSeparate();

private:
    QTemporaryDir m_dir;
};

void StoreFileTest::everyAttributeTypeRoundTrips()
{
    const QString path = m_dir.filePath(u"types.store"_s);
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        Task *task = insertTask(context, u"Design — ünïcode"_s);
        task->setBillable(false);
        task->setLastUsedAt(at(1'700'000'000'123));
        task->setEstimatedHours(2.75);
        auto entry = std::make_shared<Entry>();
        entry->setId(uid(7));
        entry->setStartedAt(at(1'700'000'000'000));
        entry->setEndedAt(at(1'700'003'600'999));
        entry->setNote(u"line one\nline two"_s);
        entry->setBillingStatusRaw(u"invoiced"_s);
        entry->setDurationSeconds(3600.5);
        entry->setUserId(uid(42));
        entry->setNeedsSync(true);
        entry->setSyncAttempts(3);
        entry->setTask(task);
        entry->setHourlyRate(Decimal::fromString(u"123456789.123456789"));
        context.insert(entry);
        context.save(u"round trip"_s);
    }
    auto container = openFile(path);
    Entry *entry = container->mainContext().find<Entry>(uid(7));
    QVERIFY(entry);
    QCOMPARE(entry->startedAt(), at(1'700'000'000'000));
    QCOMPARE(entry->startedAt().timeSpec(), Qt::UTC);
    QCOMPARE(entry->endedAt(), std::optional(at(1'700'003'600'999)));
    QCOMPARE(entry->note(), u"line one\nline two"_s);
    QCOMPARE(entry->billingStatusRaw(), std::optional(u"invoiced"_s));
    QCOMPARE(entry->durationSeconds(), std::optional(3600.5));
    QCOMPARE(entry->userId(), std::optional(uid(42)));
    QCOMPARE(entry->needsSync(), true);
    QCOMPARE(entry->syncAttempts(), 3);
    QCOMPARE(entry->hourlyRate()->toString(), u"123456789.123456789"_s);
    QVERIFY(entry->task());
    QCOMPARE(entry->task()->name(), u"Design — ünïcode"_s);
    QCOMPARE(entry->task()->isBillable(), false);
    QCOMPARE(entry->task()->lastUsedAt(), at(1'700'000'000'123));
    QCOMPARE(entry->task()->estimatedHours(), std::optional(2.75));
}

void StoreFileTest::optionalAttributesRoundTripAbsent()
{
    const QString path = m_dir.filePath(u"absent.store"_s);
    {
        auto container = openFile(path);
        auto entry = std::make_shared<Entry>();
        entry->setId(uid(1));
        entry->setEndedAt(at(5));
        entry->setEndedAt(std::nullopt);
        container->mainContext().insert(entry);
        container->mainContext().save(u"absent"_s);
    }
    auto container = openFile(path);
    Entry *entry = container->mainContext().find<Entry>(uid(1));
    QVERIFY(entry);
    QCOMPARE(entry->endedAt(), std::nullopt);
    QCOMPARE(entry->billingStatusRaw(), std::nullopt);
    QCOMPARE(entry->durationSeconds(), std::nullopt);
    QCOMPARE(entry->userId(), std::nullopt);
    QCOMPARE(entry->hourlyRate(), std::nullopt);
    QVERIFY(!entry->startedAt().isValid());
    QVERIFY(!entry->task());
}

// A damaged or foreign cell (of a storage class its column's affinity leaves as it is) must not take
// the open down nor read as a value it does not hold; a cell of the right class reads as itself.
void StoreFileTest::cellsOfAnotherStorageClassReadAsAbsent()
{
    struct Case {
        const char *assignment;
        std::function<bool(const Entry &)> reads;
    };
    const QUuid user = uid(42);
    const Case cases[] = {
        {"startedAt = 'yesterday'", [](const Entry &e) { return !e.startedAt().isValid(); }},
        {"endedAt = x'01'", [](const Entry &e) { return !e.endedAt(); }},
        {"note = x'616263'", [](const Entry &e) { return e.note().isNull(); }},
        {"note = 'Zürich 🍵'", [](const Entry &e) { return e.note() == u"Zürich 🍵"_s; }},
        {"billingStatusRaw = x'00'", [](const Entry &e) { return !e.billingStatusRaw(); }},
        {"billingStatusRaw = ''", [](const Entry &e) { return e.billingStatusRaw() == QString(u""_s); }},
        {"hourlyRate = x'3835'", [](const Entry &e) { return !e.hourlyRate(); }},
        {"hourlyRate = '-0012.3400'",
            [](const Entry &e) { return e.hourlyRate() == Decimal::fromString(u"-0012.3400"); }},
        {"hourlyRate = '１２'",
            [](const Entry &e) { return e.hourlyRate() == Decimal::fromString(u"１２"); }},
        {"durationSeconds = 7", [](const Entry &e) { return e.durationSeconds() == 7.0; }},
        {"durationSeconds = 'seven'", [](const Entry &e) { return !e.durationSeconds(); }},
        {"userId = x'000102030405060708090a0b0c0d0e'", [](const Entry &e) { return !e.userId(); }},
        {"userId = '00000000-0000-0000-0000-00000000002a'", [](const Entry &e) { return !e.userId(); }},
        {"userId = x'0000000000000000000000000000002a'",
            [user](const Entry &e) { return e.userId() == user; }},
        {"needsSync = 'yes'", [](const Entry &e) { return !e.needsSync(); }},
        {"syncAttempts = 2.5", [](const Entry &e) { return e.syncAttempts() == 0; }},
        {"task = 'a task'", [](const Entry &e) { return !e.task(); }},
    };
    for (const Case &c : cases) {
        const QString path = m_dir.filePath(u"cells.store"_s);
        for (const QString &file : ModelContainer::filePaths(path))
            QFile::remove(file);
        {
            auto container = openFile(path);
            ModelContext &context = container->mainContext();
            auto entry = std::make_shared<Entry>();
            entry->setId(uid(7));
            entry->setStartedAt(at(1'000));
            entry->setEndedAt(at(2'000));
            entry->setNote(u"kept"_s);
            entry->setBillingStatusRaw(u"unbilled"_s);
            entry->setHourlyRate(Decimal::fromString(u"10"));
            entry->setDurationSeconds(1.0);
            entry->setUserId(uid(1));
            entry->setNeedsSync(true);
            entry->setSyncAttempts(5);
            entry->setTask(insertTask(context, u"Design"_s));
            context.insert(entry);
            context.save(u"cells"_s);
        }
        execSql(path, (QByteArray("UPDATE Entry SET ") + c.assignment).constData());
        auto container = openFile(path);
        const Entry *entry = container->mainContext().find<Entry>(uid(7));
        QVERIFY2(entry && c.reads(*entry), c.assignment);
    }
}

void StoreFileTest::fileUsesWriteAheadLog()
{
    const QString path = m_dir.filePath(u"wal.store"_s);
    auto container = openFile(path);
    insertTask(container->mainContext(), u"a"_s);
    container->mainContext().save(u"wal"_s);
    QVERIFY(QFile::exists(path + u"-wal"_s));
    QVERIFY(QFile::exists(path + u"-shm"_s));
    QCOMPARE(rawValue(path, "PRAGMA journal_mode").toString(), u"wal"_s);
}

void StoreFileTest::filesAndCopiesAreTheOwnersOnly()
{
    const QString path = m_dir.filePath(u"private.store"_s);
    auto container = openFile(path);
    insertTask(container->mainContext(), u"a"_s);
    container->mainContext().save(u"private"_s);
    const QString copy = m_dir.filePath(u"private-copy.store"_s);
    container->backupTo(copy);
    const QString freeCopy = m_dir.filePath(u"private-free-copy.store"_s);
    ModelContainer::copyStore(path, freeCopy);
    const QStringList files = ModelContainer::filePaths(path) << copy << freeCopy;
    for (const QString &file : files)
        QCOMPARE(fileMode(file), 0600);
}

void StoreFileTest::committedSavesSurviveACrash()
{
    // A copy of the three files taken while the connection is open is what a crash leaves behind.
    const QString path = m_dir.filePath(u"live.store"_s);
    const QString crashed = m_dir.filePath(u"crashed.store"_s);
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    Task *first = insertTask(context, u"first save"_s);
    context.save(u"first"_s);
    first->setName(u"second save"_s);
    insertTask(context, u"also second"_s);
    context.save(u"second"_s);
    insertTask(context, u"never saved"_s);

    QVERIFY(QFile::exists(path + u"-wal"_s));
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QVERIFY(QFile::copy(path + suffix, crashed + suffix));

    auto reopened = openFile(crashed);
    QStringList names;
    for (Task *task : reopened->mainContext().fetch<Task>())
        names << task->name();
    QCOMPARE(names, (QStringList {u"second save"_s, u"also second"_s}));
}

void StoreFileTest::saveWritesOnlyTheColumnsItChanged()
{
    // Another writer changes one column behind the store's back; a save of another column keeps it.
    const QString path = m_dir.filePath(u"columns.store"_s);
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    Task *task = insertTask(context, u"before"_s);
    context.save(u"seed"_s);
    execSql(path, "UPDATE \"Task\" SET \"name\" = 'written elsewhere'");

    task->setBillable(false);
    context.save(u"billing"_s);
    QCOMPARE(rawValue(path, "SELECT name FROM \"Task\"").toString(), u"written elsewhere"_s);
    QCOMPARE(rawValue(path, "SELECT isBillable FROM \"Task\"").toInt(), 0);

    // A row removed underneath is written back whole rather than lost.
    execSql(path, "DELETE FROM \"Task\"");
    task->setName(u"kept"_s);
    context.save(u"rename"_s);
    QCOMPARE(rawValue(path, "SELECT name FROM \"Task\"").toString(), u"kept"_s);

    // Rewritten elsewhere in the file, with another row where it was: the save finds it by its id and
    // changes only its own column, leaving the row now in its old place alone.
    execSql(path,
        "UPDATE \"Task\" SET rowid = rowid + 100, name = 'moved elsewhere';"
        "INSERT INTO \"Task\" (rowid, id, name) SELECT rowid - 100, randomblob(16), 'other' FROM \"Task\"");
    task->setBillable(true);
    context.save(u"billing again"_s);
    QCOMPARE(
        rawValue(path, "SELECT name FROM \"Task\" WHERE isBillable = 1").toString(), u"moved elsewhere"_s);
    QCOMPARE(rawValue(path, "SELECT count(*) FROM \"Task\" WHERE isBillable IS NOT NULL").toInt(), 1);
}

void StoreFileTest::olderStoreOpensWithNewerDeclarations()
{
    const QString path = m_dir.filePath(u"v1.store"_s);
    QVERIFY(QFile::copy(QStringLiteral(VELTO_TEST_SUPPORT_DIR "/store/store-v1.sqlite"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        Entry *first = context.find<Entry>(uid(4));
        Entry *running = context.find<Entry>(uid(5));
        QVERIFY(first && running);
        QCOMPARE(first->billingStatusRaw(), std::optional(u"invoiced"_s)); // read under its former name
        QCOMPARE(running->billingStatusRaw(), std::nullopt);
        QCOMPARE(first->needsSync(), false); // declared defaults for rows older than the attribute
        QCOMPARE(first->syncAttempts(), 0);
        QCOMPARE(running->endedAt(), std::nullopt);
        QCOMPARE(running->userId(), std::optional(uid(9)));
        QCOMPARE(first->task()->name(), u"Design"_s);
        QCOMPARE(first->task()->entries().size(), 2);
        Project *project = context.find<Project>(uid(2));
        QCOMPARE(project->deliveryModeRaw(), u"ongoing"_s);
        QCOMPARE(project->client()->name(), u"Acme"_s);
        QCOMPARE(context.fetchCount<Tag>(), 0);

        first->setBillingStatusRaw(u"paid"_s);
        first->setSyncAttempts(2);
        context.save(u"after upgrade"_s);
    }
    // The renamed attribute stays in its stored column; nothing was dropped or renamed.
    QCOMPARE(rawValue(path, "SELECT billingStatus FROM Entry WHERE note = 'first'").toString(), u"paid"_s);
    QCOMPARE(rawValue(path, "SELECT count(*) FROM pragma_table_info('Entry') WHERE name = 'billingStatusRaw'")
                 .toLongLong(),
        0);
    QCOMPARE(rawValue(path, "SELECT deliveryModeRaw FROM Project").toString(), u"ongoing"_s);
    auto container = openFile(path);
    QCOMPARE(container->mainContext().find<Entry>(uid(4))->syncAttempts(), 2);
    QCOMPARE(container->mainContext().find<Entry>(uid(4))->billingStatusRaw(), std::optional(u"paid"_s));
}

void StoreFileTest::failedSaveLeavesFileAndChangesAsTheyWere()
{
    const QString path = m_dir.filePath(u"failed.store"_s);
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    Task *task = insertTask(context, u"kept"_s);
    context.save(u"before"_s);

    task->setName(u"renamed in the failed save"_s);
    for (const QString &code : {u"SAME"_s, u"SAME"_s}) {
        auto tag = std::make_shared<Tag>();
        tag->setCode(code);
        context.insert(tag);
    }
    QSignalSpy changed(&context, &ModelContext::changed);
    try {
        context.save(u"duplicate codes"_s);
        QFAIL("a unique violation must fail the save");
    } catch (const StoreError &error) {
        QCOMPARE(error.kind(), StoreError::Kind::UniqueViolation);
        QVERIFY2(error.message().contains(u"Tag.code"_s), qPrintable(error.message()));
    }
    QCOMPARE(changed.count(), 0);
    QVERIFY(context.hasChanges());
    QCOMPARE(task->name(), u"renamed in the failed save"_s);
    QCOMPARE(rawValue(path, "SELECT name FROM Task").toString(), u"kept"_s);
    QCOMPARE(rawValue(path, "SELECT count(*) FROM Tag").toLongLong(), 0);

    // Fixing the cause lets the same changes through.
    context.fetch<Tag>().back()->setCode(u"OTHER"_s);
    context.save(u"fixed"_s);
    QCOMPARE(rawValue(path, "SELECT name FROM Task").toString(), u"renamed in the failed save"_s);
    QCOMPARE(rawValue(path, "SELECT count(*) FROM Tag").toLongLong(), 2);
}

void StoreFileTest::readOnlyContainerRefusesToSave()
{
    const QString path = m_dir.filePath(u"source.store"_s);
    auto writer = openFile(path);
    insertTask(writer->mainContext(), u"written"_s);
    writer->mainContext().save(u"seed"_s);

    // Only some of the types, as a recovery session reads an old store.
    auto reader = ModelContainer::open(StoreConfiguration::readOnlyFile(path), modelTypes<Task, Tag>());
    ModelContext &context = reader->mainContext();
    QCOMPARE(context.fetch<Task>().size(), 1u);
    QCOMPARE(context.fetch<Task>().front()->name(), u"written"_s);
    context.fetch<Task>().front()->setName(u"changed"_s);
    try {
        context.save(u"not allowed"_s);
        QFAIL("a read-only container must not save");
    } catch (const StoreError &error) {
        QCOMPARE(error.kind(), StoreError::Kind::ReadOnly);
    }
    QVERIFY(context.hasChanges());
    QCOMPARE(rawValue(path, "SELECT name FROM Task").toString(), u"written"_s);
}

void StoreFileTest::readingTheWholeFileKeepsNoPagesCached()
{
    // About 4 MB of rows: more than SQLite's default cache, less than the store's raised one.
    const QString path = m_dir.filePath(u"large.store"_s);
    {
        auto container = openFile(path);
        for (int i = 0; i < 4000; ++i)
            insertTask(container->mainContext(), QString(1000, QChar(u'a' + i % 26)));
        container->mainContext().save(u"seed"_s);
    }
    const qint64 fileBytes = QFileInfo(path).size();
    QVERIFY(fileBytes > 4'000'000);
    constexpr qint64 slack = 512 * 1024;

    // The integrity check and the load read every page; the objects keep the data, not the cache.
    const qint64 beforeOpen = sqlite3_memory_used();
    auto container = openFile(path);
    QCOMPARE(container->mainContext().fetchCount<Task>(), 4000);
    QCOMPARE_LT(sqlite3_memory_used() - beforeOpen, slack);

    const qint64 beforeCopy = sqlite3_memory_used();
    container->backupTo(m_dir.filePath(u"large-copy.store"_s));
    QCOMPARE_LT(sqlite3_memory_used() - beforeCopy, slack);

    // Saves still work from an emptied cache.
    container->mainContext().fetch<Task>().front()->setName(u"renamed"_s);
    container->mainContext().save(u"rename"_s);
    QCOMPARE(rawValue(path, "SELECT count(*) FROM Task WHERE name = 'renamed'").toLongLong(), 1);
}

void StoreFileTest::savesInSlicesKeepNoPagesCachedOnceDone_data()
{
    QTest::addColumn<bool>("inABulk");
    QTest::newRow("a pull's slices in a bulk") << true;
    QTest::newRow("saves one after another") << false;
}

void StoreFileTest::savesInSlicesKeepNoPagesCachedOnceDone()
{
    // 2 MB of rows in slices each too small to count as a bulk save on its own.
    QFETCH(bool, inABulk);
    auto container = openFile(m_dir.filePath(inABulk ? u"bulk.store"_s : u"sliced.store"_s));
    ModelContext &context = container->mainContext();
    constexpr qint64 slack = 512 * 1024;
    const qint64 before = sqlite3_memory_used();
    std::optional<StoreBulk> bulk;
    if (inABulk)
        bulk.emplace(context);
    for (int slice = 0; slice < 8; ++slice) {
        for (int i = 0; i < 250; ++i)
            insertTask(context, QString(1000, QChar(u'a' + i % 26)));
        context.save(u"slice"_s);
    }
    if (bulk)
        bulk->end();
    QCOMPARE_LT(sqlite3_memory_used() - before, slack);
    QCOMPARE(context.fetchCount<Task>(), 2000);
}

void StoreFileTest::aBulkCachesFewPagesWhileItLands()
{
    // 8 MB of rows in a bulk's slices: the cache stays small while they land, and a save after the
    // bulk caches its pages as before.
    auto container = openFile(m_dir.filePath(u"bulk-cache.store"_s));
    ModelContext &context = container->mainContext();
    constexpr qint64 smallCache = 3 * 1024 * 1024;
    const qint64 before = sqlite3_memory_used();
    {
        const StoreBulk bulk(context);
        for (int slice = 0; slice < 8; ++slice) {
            for (int i = 0; i < 500; ++i)
                insertTask(context, QString(2000, QChar(u'a' + i % 26)));
            context.save(u"slice"_s);
            QCOMPARE_LT(sqlite3_memory_used() - before, smallCache);
        }
    }
    // Fewer rows than give the cache back once saved, and more pages than the small cache holds.
    for (int i = 0; i < 900; ++i)
        insertTask(context, QString(4000, QChar(u'a' + i % 26)));
    context.save(u"after"_s);
    QCOMPARE_GT(sqlite3_memory_used() - before, smallCache);
    QCOMPARE(context.fetchCount<Task>(), 4900);
}

void StoreFileTest::aLargeTableReadApartKeepsEveryValueAndLink()
{
    // Enough entries for their table to be read in pieces on two connections at once; the entries
    // link to tasks, some to none, and a stretch deleted in the middle leaves a gap in the rowids.
    const QString path = m_dir.filePath(u"years.store"_s);
    constexpr int entryCount = 32000;
    QList<QList<QUuid>> entriesOfTask;
    QList<QUuid> taskIds;
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        std::vector<Task *> tasks;
        for (int t = 0; t < 7; ++t)
            tasks.push_back(insertTask(context, u"Task %1"_s.arg(t)));
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<Entry>();
            entry->setStartedAt(at(qint64(i) * 60000));
            entry->setNote(u"Note %1"_s.arg(i));
            entry->setUserId(uid(i % 3 + 1));
            context.insert(entry);
            if (i % 11 != 0)
                entry->setTask(tasks[size_t((i * 5) % 7)]);
        }
        context.save(u"seed"_s);
        for (Entry *entry : context.fetch<Entry>({[](const Entry &e) {
                 const qint64 minute = e.startedAt().toMSecsSinceEpoch() / 60000;
                 return minute >= 9000 && minute < 15000;
             }}))
            context.remove(entry);
        context.save(u"gap"_s);
        for (const Task *task : tasks) {
            taskIds.append(task->id());
            QList<QUuid> ids;
            for (const Entry *entry : task->entries())
                ids.append(entry->id());
            entriesOfTask.append(ids);
        }
    }

    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    const QList<int> kept = [] {
        QList<int> minutes;
        for (int i = 0; i < entryCount; ++i) {
            if (i < 9000 || i >= 15000)
                minutes.append(i);
        }
        return minutes;
    }();
    // Every row once, in the order they were written.
    const std::vector<Entry *> stored = context.fetch<Entry>();
    QCOMPARE(qsizetype(stored.size()), kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        QCOMPARE(stored[size_t(i)]->startedAt(), at(qint64(kept[i]) * 60000));
    QCOMPARE(context.fetchCount<Entry>({[](const Entry &e) { return !e.task(); }}),
        std::count_if(kept.begin(), kept.end(), [](int i) { return i % 11 == 0; }));
    for (qsizetype t = 0; t < taskIds.size(); ++t) {
        const Task *task = context.find<Task>(taskIds[t]);
        QVERIFY(task);
        QList<QUuid> ids;
        for (const Entry *entry : task->entries()) {
            QCOMPARE(entry->task(), task);
            ids.append(entry->id());
        }
        // In the order the entries were linked, as one reader would have left them.
        QCOMPARE(ids, entriesOfTask[t]);
    }
    for (qsizetype i :
        {qsizetype(0), qsizetype(1), qsizetype(4999), qsizetype(8999), qsizetype(9000), kept.size() - 1}) {
        QCOMPARE(stored[size_t(i)]->note(), u"Note %1"_s.arg(kept[i]));
        QCOMPARE(stored[size_t(i)]->userId(), uid(kept[i] % 3 + 1));
        QCOMPARE(context.find<Entry>(stored[size_t(i)]->id()), stored[size_t(i)]);
    }
}

void StoreFileTest::backupIsAConsistentCopy()
{
    const QString path = m_dir.filePath(u"backed-up.store"_s);
    const QString copy = m_dir.filePath(u"copy.store"_s);
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    Task *task = insertTask(context, u"in the wal"_s);
    auto entry = std::make_shared<Entry>();
    entry->setTask(task);
    context.insert(entry);
    context.save(u"seed"_s);
    insertTask(context, u"unsaved, not copied"_s);

    container->backupTo(copy);
    QVERIFY(!QFile::exists(copy + u"-wal"_s));
    QVERIFY_THROWS_EXCEPTION(StoreError, container->backupTo(path));
    auto opened = ModelContainer::open(StoreConfiguration::readOnlyFile(copy), testModelTypes());
    const std::vector<Task *> tasks = opened->mainContext().fetch<Task>();
    QCOMPARE(tasks.size(), 1u);
    QCOMPARE(tasks.front()->name(), u"in the wal"_s);
    QCOMPARE(tasks.front()->entries().size(), 1);

    // The same through the free copy, from the file alone, over an older copy.
    const QString secondCopy = m_dir.filePath(u"second-copy.store"_s);
    ModelContainer::copyStore(copy, secondCopy);
    ModelContainer::copyStore(path, secondCopy);
    auto reopened = ModelContainer::open(StoreConfiguration::readOnlyFile(secondCopy), testModelTypes());
    QCOMPARE(reopened->mainContext().fetchCount<Entry>(), 1);
}

void StoreFileTest::damagedFilesFailToOpenAndAreReleased_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("setupSql");
    QTest::addColumn<StoreError::Kind>("expected");

    QTest::addRow("text, not a database")
        << QByteArray(4096, 'x') << QByteArray() << StoreError::Kind::NotADatabase;
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(4080, '\xff'));
    QTest::addRow("damaged header") << header << QByteArray() << StoreError::Kind::NotADatabase;
    QTest::addRow("written by a newer build")
        << QByteArray() << QByteArray("PRAGMA user_version = 99") << StoreError::Kind::IncompatibleSchema;
    QTest::addRow("table without an id") << QByteArray() << QByteArray("CREATE TABLE Task (name TEXT)")
                                         << StoreError::Kind::IncompatibleSchema;
    QTest::addRow("row with a damaged id")
        << QByteArray()
        << QByteArray("CREATE TABLE Task (id BLOB PRIMARY KEY NOT NULL, name TEXT); "
                      "INSERT INTO Task VALUES ('not sixteen bytes', 'x')")
        << StoreError::Kind::IncompatibleSchema;
}

void StoreFileTest::damagedFilesFailToOpenAndAreReleased()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, setupSql);
    QFETCH(StoreError::Kind, expected);

    const QString path
        = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".store"_s);
    if (!setupSql.isEmpty()) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, setupSql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    try {
        openFile(path);
        QFAIL("opening must fail");
    } catch (const StoreError &error) {
        QCOMPARE(error.kind(), expected);
        QVERIFY(!error.message().isEmpty());
    }
    // Closed again: the caller can move the file aside and start a fresh one there.
#ifdef Q_OS_LINUX
    for (const QFileInfo &fd :
        QDir(u"/proc/self/fd"_s).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY2(!fd.symLinkTarget().startsWith(path), qPrintable(fd.symLinkTarget()));
#endif
    const QString aside = path + u".aside"_s;
    QVERIFY(QFile::rename(path, aside));
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    auto fresh = openFile(path);
    QCOMPARE(fresh->mainContext().fetchCount<Task>(), 0);
}

void StoreFileTest::damagedIndexIsFoundByTheCheck()
{
    const QString path = m_dir.filePath(u"damaged-index.store"_s);
    execSql(path,
        "CREATE TABLE Archive (id BLOB PRIMARY KEY, text TEXT);"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200)"
        " INSERT INTO Archive SELECT randomblob(16), 'row' FROM n");
    const qint64 pageSize = rawValue(path, "PRAGMA page_size").toLongLong();
    const qint64 indexPage
        = rawValue(path, "SELECT rootpage FROM sqlite_master WHERE type = 'index'").toLongLong();
    QVERIFY(indexPage > 1);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((indexPage - 1) * pageSize));
        file.write(QByteArray(int(pageSize), '\x5a'));
    }
    // Every row still reads: only SQLite's check can tell.
    QCOMPARE(rawValue(path, "SELECT count(text) FROM Archive").toLongLong(), 200);
    try {
        openFile(path);
        QFAIL("opening must fail");
    } catch (const StoreError &error) {
        QCOMPARE(error.kind(), StoreError::Kind::NotADatabase);
    }
}

void StoreFileTest::aCheckBesideTheLoadFailsTheOpenBeforeAnyWrite_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("phased");
    QTest::addRow("damaged") << true << false;
    QTest::addRow("damaged, read in two phases") << true << true;
    QTest::addRow("sound, read in two phases") << false << true;
}

// A file this build wrote needs nothing written at open, so its check runs beside the load: a damage
// only the check finds must still fail the open, with nothing written, as when it ran first.
void StoreFileTest::aCheckBesideTheLoadFailsTheOpenBeforeAnyWrite()
{
    QFETCH(bool, damaged);
    QFETCH(bool, phased);
    const QString path
        = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".store"_s);
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        std::vector<Task *> tasks;
        for (int t = 0; t < 20; ++t)
            tasks.push_back(insertTask(context, u"Task %1"_s.arg(t)));
        for (int i = 0; i < 3000; ++i) {
            auto entry = std::make_shared<Entry>();
            entry->setStartedAt(at(qint64(i) * 60000));
            entry->setNote(u"Note %1"_s.arg(i));
            entry->setTask(tasks[size_t(i % 20)]);
            context.insert(entry);
        }
        context.save(u"seed"_s);
    }
    QCOMPARE(rawValue(path, "PRAGMA journal_mode").toString(), u"wal"_s);
    if (damaged) {
        // A free-page count the file's free pages do not match: every row still reads.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(36));
        file.write(QByteArray("\0\0\0\3", 4));
    }
    QCOMPARE(rawValue(path, "SELECT count(note) FROM Entry").toLongLong(), 3000);
    const auto contents = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();

    StoreConfiguration configuration = StoreConfiguration::file(path);
    if (phased) {
        StoreLoadPhases phases;
        phases.recent = &Entry::entity();
        phases.recentWhere = u"startedAt >= ?1"_s;
        phases.since = 2900 * 60000;
        phases.minimumRows = 0;
        configuration.phases = phases;
    }
    try {
        auto container = ModelContainer::open(configuration, testModelTypes());
        QVERIFY(!damaged);
        QCOMPARE(QFileInfo(path + u"-wal"_s).size(), 0);
        QCOMPARE(container->mainContext().fetchCount<Entry>(), 3000);
    } catch (const StoreError &error) {
        QVERIFY2(damaged, qPrintable(error.message()));
        QCOMPARE(error.kind(), StoreError::Kind::NotADatabase);
    }
    QCOMPARE(contents(), before);
}

void StoreFileTest::inMemoryContainersAreSeparate()
{
    auto first = ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
    auto second = ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
    insertTask(first->mainContext(), u"only in the first"_s);
    first->mainContext().save(u"memory"_s);
    QCOMPARE(first->makeContext()->fetchCount<Task>(), 1);
    QCOMPARE(second->mainContext().fetchCount<Task>(), 0);
    QCOMPARE(second->makeContext()->fetchCount<Task>(), 0);
}

QTEST_GUILESS_MAIN(StoreFileTest)
#include "tst_storefile.moc"
