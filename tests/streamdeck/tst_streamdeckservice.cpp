// The Stream Deck snapshot file as a plug-in reads it, and the service that keeps it current: at
// start, on notifications and every second while a timer runs.
#include "EventLoopWaits.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "streamdeck/SnapshotFile.h"
#include "streamdeck/StreamDeckSnapshotService.h"
#include "timer/TimerSettings.h"

#include "TimerFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid deckUser = QUuid::fromString(u"11111111-1111-4111-8111-111111111111"_s);
const QUuid deckWorkspace = QUuid::fromString(u"33333333-3333-4333-8333-333333333333"_s);

/// A signed-in program with a timer engine; the service is made by `start`.
struct DeckRig {
    TimerFixture fixture;
    SignInReading signIn {deckUser, deckWorkspace};
    QTimeZone zone = QTimeZone::utc();
    std::unique_ptr<StreamDeckSnapshotService> service;

    DeckRig() { fixture.makeEngine(); }

    void start(const QString &directory = {})
    {
        service = std::make_unique<StreamDeckSnapshotService>(
            StreamDeckSnapshotService::Dependencies {&fixture.context(), fixture.engine.get(),
                &fixture.notifications, &fixture.settings, [this] { return signIn; },
                directory.isEmpty() ? fixture.dir.filePath(u"data"_s) : directory, zone});
    }

    TaskItem *task(const QString &name, Project *project = nullptr, std::optional<QString> color = {})
    {
        TaskItem *task = fixture.context().insert(TaskItem::make({.workspaceId = deckWorkspace,
            .userId = deckUser,
            .name = name,
            .colorHex = color,
            .lastUsedAt = fixture.clock.now(),
            .project = project}));
        fixture.context().save(u"test task"_s);
        return task;
    }

    void entry(const QDateTime &start, double seconds)
    {
        fixture.context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addMSecs(qint64(seconds * 1000)),
            .userId = deckUser,
            .workspaceId = deckWorkspace}));
        fixture.context().save(u"test entry"_s);
    }

    /// Starts the task in my scope, as the engine does once signed in.
    void run(TaskItem *task)
    {
        fixture.engine->start(*task, QString());
        fixture.engine->currentEntry()->setUserId(deckUser);
        fixture.engine->currentEntry()->setWorkspaceId(deckWorkspace);
    }

    QByteArray raw() const
    {
        QFile file(service->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject json() const { return QJsonDocument::fromJson(raw()).object(); }
    QJsonObject taskNamed(const QString &name) const
    {
        for (const QJsonValue &task : json().value(u"recentTasks"_s).toArray()) {
            if (task[u"name"_s].toString() == name)
                return task.toObject();
        }
        return {};
    }
};

} // namespace

class StreamDeckServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileAsAPlugInReadsIt()
    {
        DeckRig rig;
        ModelContext &context = rig.fixture.context();
        Client *northwind
            = context.insert(Client::make({.workspaceId = deckWorkspace, .name = u"Northwind"_s}));
        Client *unnamed = context.insert(Client::make({.workspaceId = deckWorkspace, .name = QString()}));
        Project *redesign = context.insert(Project::make({.workspaceId = deckWorkspace,
            .name = u"Redesign"_s,
            .colorHex = u"#445566"_s,
            .client = northwind}));
        Project *solo = context.insert(
            Project::make({.workspaceId = deckWorkspace, .name = u"Solo"_s, .colorHex = u"#778899"_s}));
        Project *underUnnamed = context.insert(
            Project::make({.workspaceId = deckWorkspace, .name = u"Proj"_s, .client = unnamed}));
        rig.task(u"Logo/Icons"_s, nullptr, u"#112233"_s);
        rig.task(u"No project"_s);
        rig.task(u"Project only"_s, solo);
        rig.task(u"Unnamed client"_s, underUnnamed);
        TaskItem *full = rig.task(u"Full"_s, redesign);
        full->setSupabaseId(QUuid::fromString(u"abcdef01-2345-4678-9abc-def012345678"_s));
        rig.run(full);
        rig.fixture.advance(42);
        rig.start();

        QVERIFY(rig.raw().contains(R"("name":"Logo\/Icons")"));
        QVERIFY(!rig.raw().contains('\n'));
        const QJsonObject document = rig.json();
        const QJsonArray tasks = document[u"recentTasks"_s].toArray();
        QCOMPARE(tasks.size(), 5);
        QCOMPARE(tasks[0][u"name"_s].toString(), u"Full"_s);
        QCOMPARE(tasks[0][u"isRunning"_s].toBool(), true);
        QCOMPARE(tasks[0][u"elapsedSeconds"_s].toDouble(), 42.0);
        QCOMPARE(tasks[0][u"id"_s].toString(), full->id().toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(tasks[0][u"supabaseId"_s].toString(), u"ABCDEF01-2345-4678-9ABC-DEF012345678"_s);
        QCOMPARE(tasks[0][u"clientName"_s].toString(), u"Northwind"_s);
        QCOMPARE(tasks[0][u"lineage"_s].toString(), u"Northwind \u00B7 Redesign"_s);
        QCOMPARE(tasks[0][u"color"_s].toString(), u"#445566"_s);
        for (qsizetype i = 1; i < tasks.size(); ++i) {
            QCOMPARE(tasks[i][u"isRunning"_s].toBool(), false);
            QVERIFY(!tasks[i].toObject().contains(u"elapsedSeconds"_s));
            QVERIFY(!tasks[i].toObject().contains(u"supabaseId"_s));
        }

        const QJsonObject slash = rig.taskNamed(u"Logo/Icons"_s);
        QCOMPARE(slash[u"color"_s].toString(), u"#112233"_s);
        QVERIFY(!slash.contains(u"clientName"_s) && !slash.contains(u"lineage"_s));
        QCOMPARE(rig.taskNamed(u"No project"_s)[u"color"_s].toString(), u"#007AFF"_s);
        const QJsonObject projectOnly = rig.taskNamed(u"Project only"_s);
        QCOMPARE(projectOnly[u"lineage"_s].toString(), u"Solo"_s);
        QCOMPARE(projectOnly[u"color"_s].toString(), u"#778899"_s);
        QVERIFY(!projectOnly.contains(u"clientName"_s));
        const QJsonObject unnamedClient = rig.taskNamed(u"Unnamed client"_s);
        QVERIFY(unnamedClient.contains(u"clientName"_s));
        QCOMPARE(unnamedClient[u"clientName"_s].toString(), QString());
        QCOMPARE(unnamedClient[u"lineage"_s].toString(), u"Proj"_s);

        const QJsonObject totals = document[u"totals"_s].toObject();
        QCOMPARE(totals.size(), 9);
        QCOMPARE(totals[u"today"_s].toDouble(), 42.0);
        QCOMPARE(totals[u"month"_s].toDouble(), 42.0);
        QCOMPARE(document[u"updatedAt"_s].toDouble(),
            double(rig.fixture.clock.now().toMSecsSinceEpoch()) / 1000.0);
    }

    void keptTasksTextWritesWhatAWholeWriteDoes_data()
    {
        QTest::addColumn<int>("liveIndex"); // -1: no running task among them
        QTest::newRow("none") << -1;
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 2;
        QTest::newRow("last") << 3;
        QTest::newRow("past the end") << 4;
    }

    void keptTasksTextWritesWhatAWholeWriteDoes()
    {
        QFETCH(int, liveIndex);
        Snapshot snapshot;
        for (const QString &name : {u"Logo/Icons"_s, u"Quote \"x\""_s, u"Plain"_s, u"Last/one"_s}) {
            const bool live = snapshot.recentTasks.size() == liveIndex;
            snapshot.recentTasks.append({.id = name.toUpper(),
                .supabaseId = live ? std::optional(u"A/B"_s) : std::nullopt,
                .name = name,
                .clientName = snapshot.recentTasks.size() % 2 ? std::optional(u"Client"_s) : std::nullopt,
                .color = u"#112233"_s,
                .isRunning = live});
        }
        const std::optional<qsizetype> live
            = liveIndex < 0 ? std::nullopt : std::optional<qsizetype>(liveIndex);
        const SnapshotTasksText kept(snapshot.recentTasks, live);
        // Each tick the live task's seconds and the stamp move; the kept text is not made again.
        for (const double seconds : {1.0, 61.5, 3600.25}) {
            if (liveIndex >= 0 && liveIndex < snapshot.recentTasks.size())
                snapshot.recentTasks[liveIndex].elapsedSeconds = seconds;
            snapshot.updatedAt = 1766000000 + seconds;
            const QByteArray json = snapshot.toJson(kept);
            QCOMPARE(json, snapshot.toJson());
            QCOMPARE(QJsonDocument::fromJson(json)[u"recentTasks"_s].toArray().size(), 4);
        }
    }

    void fileBytesStayWhatPluginsRead()
    {
        // Plug-ins written against the original file read "\/" for a slash and plain decimals.
        Snapshot snapshot;
        snapshot.updatedAt = 1766000000.125;
        snapshot.recentTasks = {
            {.id = u"A1"_s,
                .name = u"Logo/Icons é"_s,
                .clientName = u"Acme \"North\""_s,
                .color = u"#112233"_s},
            {.id = u"B2"_s,
                .supabaseId = u"s/1"_s,
                .name = u"Live"_s,
                .lineage = u"P"_s,
                .color = u"#445566"_s,
                .isRunning = true,
                .elapsedSeconds = 3600.25},
        };
        snapshot.totals = {.today = 0.1,
            .week = 7200,
            .month = 1e6,
            .todayTrend = 1,
            .weekTrend = -1,
            .todayGap = -0.0,
            .weekGap = -59.999,
            .monthGap = 123456.5};
        // Plain C strings: with raw strings here moc found no test class in this file.
        const QByteArray expected = "{\"updatedAt\":1766000000.125,\"recentTasks\":["
                                    "{\"id\":\"A1\",\"name\":\"Logo\\/Icons é\","
                                    "\"clientName\":\"Acme \\\"North\\\"\",\"color\":\"#112233\","
                                    "\"isRunning\":false},"
                                    "{\"id\":\"B2\",\"supabaseId\":\"s\\/1\",\"name\":\"Live\","
                                    "\"lineage\":\"P\",\"color\":\"#445566\",\"isRunning\":true,"
                                    "\"elapsedSeconds\":3600.25}],"
                                    "\"totals\":{\"today\":0.1,\"week\":7200,\"month\":1000000,"
                                    "\"todayGap\":0,\"weekGap\":-59.999,\"monthGap\":123456.5,"
                                    "\"todayTrend\":1,\"weekTrend\":-1,\"monthTrend\":0}}";
        QCOMPARE(snapshot.toJson(), expected);
        QCOMPARE(snapshot.toJson(SnapshotTasksText(snapshot.recentTasks, 1)), expected);
    }

    void signedOutWritesTheEmptyForm()
    {
        DeckRig rig;
        rig.task(u"Mine"_s);
        rig.entry(rig.fixture.clock.now().addSecs(-600), 300);
        rig.signIn = {};
        rig.start();
        const QJsonObject document = rig.json();
        QCOMPARE(document[u"recentTasks"_s].toArray().size(), 0);
        const QJsonObject totals = document[u"totals"_s].toObject();
        QCOMPARE(totals.size(), 9);
        for (const QJsonValue &value : totals)
            QCOMPARE(value.toDouble(), 0.0);
        QVERIFY(document.contains(u"updatedAt"_s));
        QVERIFY(!rig.service->base());
    }

    void trendsHaveAMinuteOfDeadBand_data()
    {
        QTest::addColumn<double>("today");
        QTest::addColumn<double>("weekAgo");
        QTest::addColumn<int>("trend");

        QTest::addRow("a minute ahead") << 60.0 << 0.0 << 0;
        QTest::addRow("a minute and a half-second ahead") << 60.5 << 0.0 << 1;
        QTest::addRow("a minute behind") << 0.0 << 60.0 << 0;
        QTest::addRow("a minute and a half-second behind") << 0.0 << 60.5 << -1;
    }

    void trendsHaveAMinuteOfDeadBand()
    {
        QFETCH(double, today);
        QFETCH(double, weekAgo);
        QFETCH(int, trend);
        DeckRig rig;
        const QDateTime now = rig.fixture.clock.now();
        if (today > 0)
            rig.entry(now.addSecs(-3600), today);
        if (weekAgo > 0)
            rig.entry(now.addDays(-7).addSecs(-3600), weekAgo);
        rig.start();
        const QJsonObject totals = rig.json()[u"totals"_s].toObject();
        QCOMPARE(totals[u"todayTrend"_s].toInt(), trend);
        QCOMPARE(totals[u"todayGap"_s].toDouble(), today - weekAgo);
        QVERIFY(!rig.raw().contains(R"("todayTrend":0.)") && !rig.raw().contains(R"("todayTrend":1.)"));
    }

    void tickFollowsTheTimerAndStopsItself()
    {
        DeckRig rig;
        TaskItem *task = rig.task(u"Design review"_s);
        rig.start();
        QVERIFY(!rig.service->isTicking());

        rig.run(task);
        rig.fixture.settle(); // the start's "timeEntriesChanged"
        QTRY_VERIFY(rig.service->isTicking());
        rig.fixture.clock.advance(3000);
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.taskNamed(u"Design review"_s)[u"elapsedSeconds"_s].toDouble(), 3.0, 2500);
        rig.fixture.clock.advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.taskNamed(u"Design review"_s)[u"elapsedSeconds"_s].toDouble(), 4.0, 2500);

        // A silent stop posts nothing: the next firing sees no timer and ends the tick.
        rig.fixture.engine->stop(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.service->isTicking(), 2500);
        QVERIFY(!rig.json()[u"recentTasks"_s][0].toObject().contains(u"elapsedSeconds"_s));
    }

    void aRefreshThatChangesNothingLeavesTheFile()
    {
        DeckRig rig;
        TaskItem *task = rig.task(u"Design review"_s);
        rig.start();
        const double written = rig.json()[u"updatedAt"_s].toDouble();

        // Later, a notification whose refresh finds the same tasks and totals: the file stays as it
        // was, its stamp too.
        rig.fixture.clock.advance(5000);
        rig.fixture.notifications.post(AppNotificationName::timeEntriesChanged);
        rig.fixture.settle();
        QCOMPARE(rig.json()[u"updatedAt"_s].toDouble(), written);

        // New time tracked is news, and so is each second of a running timer.
        rig.entry(rig.fixture.clock.now().addSecs(-600), 300);
        rig.fixture.notifications.post(AppNotificationName::timeEntriesChanged);
        QTRY_COMPARE(rig.json()[u"totals"_s][u"today"_s].toDouble(), 300.0);
        QVERIFY(rig.json()[u"updatedAt"_s].toDouble() > written);
        rig.run(task);
        rig.fixture.settle();
        QTRY_VERIFY(rig.service->isTicking());
        const double running = rig.json()[u"updatedAt"_s].toDouble();
        rig.fixture.clock.advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.json()[u"updatedAt"_s].toDouble() > running, 2500);
    }

    void midnightRebuildsOnlyWhenSomethingRefreshes()
    {
        DeckRig rig;
        TaskItem *task = rig.task(u"Late"_s);
        const QDateTime beforeMidnight(QDate(2026, 3, 4), QTime(23, 59, 58), QTimeZone::utc());
        rig.fixture.clock.setNow(beforeMidnight);
        rig.entry(beforeMidnight.addSecs(-600), 300);
        rig.start();
        QCOMPARE(rig.json()[u"totals"_s][u"today"_s].toDouble(), 300.0);

        // No timer: nothing refreshes by itself, until a notification.
        rig.fixture.clock.setNow(beforeMidnight.addSecs(4));
        // The second's tick is the only thing that would: it is off, and what was due has run.
        QVERIFY(!rig.service->isTicking());
        EventLoopWaits::runDueEvents();
        QCOMPARE(rig.json()[u"totals"_s][u"today"_s].toDouble(), 300.0);
        rig.fixture.notifications.post(AppNotificationName::timerTotalsDidRefresh);
        QTRY_COMPARE(rig.json()[u"totals"_s][u"today"_s].toDouble(), 0.0);
        QCOMPARE(rig.service->base()->dayStart, QDateTime(QDate(2026, 3, 5), QTime(0, 0), QTimeZone::utc()));

        // A timer started before midnight: the first tick after it rebuilds for the new day, where
        // the running entry's time does not count.
        rig.fixture.clock.setNow(beforeMidnight.addDays(1));
        rig.run(task);
        rig.fixture.settle();
        QTRY_VERIFY(rig.service->isTicking());
        QTRY_COMPARE(rig.json()[u"totals"_s][u"today"_s].toDouble(), 0.0);
        rig.fixture.clock.advance(4000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->base()->dayStart.date(), QDate(2026, 3, 6), 2500);
        QTRY_COMPARE_WITH_TIMEOUT(rig.json()[u"totals"_s][u"today"_s].toDouble(), 0.0, 2500);
        QCOMPARE(rig.json()[u"totals"_s][u"week"_s].toDouble(), 304.0);
    }

    // Each tick knows its day without working it out again, until the clock leaves it: at the
    // next midnight, also after a day of 23 or 25 hours, and when the clock is set back.
    void theDayFollowsTheClockAcrossShortAndLongDays_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QDate>("after");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("end of the 23-hour day")
            << u"Europe/Berlin"_s << QDateTime(QDate(2026, 3, 29), QTime(23, 59, 58), berlin) << qint64(4)
            << QDate(2026, 3, 30);
        QTest::newRow("end of the 25-hour day")
            << u"Europe/Berlin"_s << QDateTime(QDate(2026, 10, 25), QTime(23, 59, 58), berlin) << qint64(4)
            << QDate(2026, 10, 26);
        QTest::newRow("within the 25-hour day")
            << u"Europe/Berlin"_s << QDateTime(QDate(2026, 10, 25), QTime(1, 0), berlin) << qint64(22 * 3600)
            << QDate(2026, 10, 25);
        QTest::newRow("clock set back a day")
            << u"UTC"_s << QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc()) << qint64(-24 * 3600)
            << QDate(2026, 3, 4);
    }

    void theDayFollowsTheClockAcrossShortAndLongDays()
    {
        QFETCH(QString, zone);
        QFETCH(QDateTime, before);
        QFETCH(qint64, step);
        QFETCH(QDate, after);
        DeckRig rig;
        rig.zone = QTimeZone(zone.toUtf8());
        QVERIFY(rig.zone.isValid());
        rig.fixture.clock.setNow(before);
        rig.start();
        QCOMPARE(rig.service->base()->dayStart, before.date().startOfDay(rig.zone));

        rig.fixture.clock.setNow(before.addSecs(step));
        rig.service->refresh();
        QCOMPARE(rig.service->base()->dayStart, after.startOfDay(rig.zone));
    }

    void weekStartIsPartOfTheKey()
    {
        DeckRig rig;
        // Wednesday 4 March 2026; Sunday the 1st: in the week that began on Monday 23 February, or the
        // first day of a week that starts on Sundays.
        rig.entry(QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()), 600);
        rig.start();
        QCOMPARE(rig.json()[u"totals"_s][u"week"_s].toDouble(), 0.0);
        rig.fixture.settings.setValue(TimerSettings::weekStartDayKey, 0);
        rig.fixture.notifications.post(AppNotificationName::timeEntriesChanged);
        QTRY_COMPARE(rig.json()[u"totals"_s][u"week"_s].toDouble(), 600.0);
        QCOMPARE(rig.service->base()->weekStartDay, qint64(0));
    }

    // Replaced every second while a plug-in may be reading it: each read is one whole document, a
    // reader that opened the old file keeps it, and nothing is left beside it.
    void replacementKeepsEveryReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"stream-deck-snapshot.json"_s);
        const auto document = [](int i) {
            // Sizes differ run to run, so a write in place would leave a longer tail or a cut one.
            return QJsonDocument(QJsonObject {{u"n"_s, i}, {u"pad"_s, QString(i % 3 * 700, u'x')}})
                .toJson(QJsonDocument::Compact);
        };
        QVERIFY(replaceSnapshotFile(path, document(0)).isEmpty());
        QFile held(path);
        QVERIFY(held.open(QIODevice::ReadOnly));
        const auto inode = [](const QString &file) {
            struct stat info { };
            return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
        };
        const auto first = inode(path);

        std::atomic<bool> writing {true};
        std::atomic<int> reads {0};
        QStringList torn;
        std::unique_ptr<QThread> reader(QThread::create([&] {
            while (writing.load()) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) {
                    torn.append(u"missing"_s);
                    continue;
                }
                const QByteArray bytes = file.readAll();
                QJsonParseError error {};
                const QJsonObject read = QJsonDocument::fromJson(bytes, &error).object();
                if (error.error != QJsonParseError::NoError || bytes != document(read[u"n"_s].toInt()))
                    torn.append(QString::fromUtf8(bytes.left(60)));
                ++reads;
            }
        }));
        reader->start();
        for (int i = 1; i <= 400; ++i)
            QVERIFY(replaceSnapshotFile(path, document(i)).isEmpty());
        QTRY_VERIFY(reads.load() > 50);
        writing = false;
        reader->wait();
        QVERIFY2(torn.isEmpty(), qPrintable(torn.mid(0, 3).join(u" | "_s)));

        QCOMPARE(held.readAll(), document(0));
        QVERIFY(inode(path) != first);
        QFile last(path);
        QVERIFY(last.open(QIODevice::ReadOnly));
        QCOMPARE(last.readAll(), document(400));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {u"stream-deck-snapshot.json"_s});
    }

    // The folder is made with its missing parents when a write finds it missing: also after it was
    // removed while the program ran.
    void theFolderIsMadeAgainWithItsParents()
    {
        DeckRig rig;
        rig.task(u"Mine"_s);
        const QString parents = rig.fixture.dir.filePath(u"support"_s);
        rig.start(parents + u"/fernlake/Velto"_s);
        QCOMPARE(rig.json()[u"recentTasks"_s].toArray().size(), 1);

        QVERIFY(QDir(parents).removeRecursively());
        rig.fixture.clock.advance(1);
        rig.service->refresh();
        QCOMPARE(rig.json()[u"recentTasks"_s].toArray().size(), 1);
    }

    void failedWriteIsLoggedAndTheNextRefreshWrites()
    {
        DeckRig rig;
        rig.task(u"Mine"_s);
        // A file where the folder should be.
        const QString blocked = rig.fixture.dir.filePath(u"blocked"_s);
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LogCapture log;
        rig.start(blocked + u"/Velto"_s);
        QVERIFY(!QFile::exists(rig.service->filePath()));
        QVERIFY(rig.service->lastWritten());
        const QStringList messages = log.messages();
        QVERIFY2(std::any_of(messages.begin(), messages.end(),
                     [](const QString &m) {
                         return m.startsWith(u"[StreamDeckSnapshotService] Failed to write snapshot: "_s);
                     }),
            qPrintable(messages.join(u'\n')));

        QVERIFY(QFile::remove(blocked));
        rig.fixture.clock.advance(1);
        rig.service->refresh();
        QCOMPARE(rig.json()[u"recentTasks"_s].toArray().size(), 1);
    }
};

QTEST_GUILESS_MAIN(StreamDeckServiceTest)
#include "tst_streamdeckservice.moc"
