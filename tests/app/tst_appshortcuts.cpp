#include "app/AppShortcuts.h"
#include "platform/foundation/GlobalShortcutName.h"
#include "platform/shortcuts/ControllableGlobalShortcutRegistrar.h"

#include "TimerFixture.h"

using namespace Qt::StringLiterals;

namespace {
const QUuid me = QUuid::fromString(u"11111111-1111-4111-8111-111111111111"_s);
const QUuid other = QUuid::fromString(u"22222222-2222-4222-8222-222222222222"_s);
const QUuid workspace = QUuid::fromString(u"33333333-3333-4333-8333-333333333333"_s);
} // namespace

class AppShortcutsTest : public QObject {
    Q_OBJECT

private:
    TaskItem *addTask(
        TimerFixture &fixture, const QString &name, const QUuid &owner, bool archived, int daysAgo)
    {
        TaskItem *task = fixture.addTask(name);
        task->setUserId(owner);
        task->setWorkspaceId(workspace);
        task->setArchived(archived);
        task->setLastUsedAt(fixture.clock.now().addDays(-daysAgo));
        fixture.context().save(u"test task"_s);
        return task;
    }

private Q_SLOTS:
    void toggleStartsOnlyAnInScopeTaskAndStopsWhatRuns_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("tasks"); // name:owner:archived, most recently used first
        QTest::addColumn<QString>("expectedRunning"); // empty: nothing runs afterwards

        QTest::addRow("running: stops") << true << true << QStringList {u"Mine:me:no"_s} << QString();
        QTest::addRow("idle: the most recently used task of mine")
            << false << true << QStringList {u"Old:me:no"_s, u"Older:me:no"_s} << u"Old"_s;
        QTest::addRow("idle: archived and foreign tasks are passed over")
            << false << true << QStringList {u"Archived:me:yes"_s, u"Theirs:other:no"_s, u"Mine:me:no"_s}
            << u"Mine"_s;
        QTest::addRow("idle: only archived or foreign tasks")
            << false << true << QStringList {u"Archived:me:yes"_s, u"Theirs:other:no"_s} << QString();
        QTest::addRow("idle: no task at all") << false << true << QStringList {} << QString();
        QTest::addRow("signed out while idle")
            << false << false << QStringList {u"Mine:me:no"_s} << QString();
        QTest::addRow("signed out while running: stops")
            << true << false << QStringList {u"Mine:me:no"_s} << QString();
    }

    void toggleStartsOnlyAnInScopeTaskAndStopsWhatRuns()
    {
        QFETCH(bool, running);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, tasks);
        QFETCH(QString, expectedRunning);
        TimerFixture fixture;
        TimerEngine &engine = fixture.makeEngine();
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            const QStringList parts = tasks[i].split(u':');
            addTask(fixture, parts[0], parts[1] == u"me"_s ? me : other, parts[2] == u"yes"_s, int(i) + 1);
        }
        if (running) {
            engine.start(*addTask(fixture, u"Running"_s, me, false, 30));
            // Past the guard against a stop right after the start.
            fixture.advance(120);
        }

        AppShortcuts::toggleTimer(
            engine, fixture.context(), signedIn ? std::optional(me) : std::nullopt, workspace);
        fixture.settle();
        QCOMPARE(engine.isRunning() ? engine.currentTaskName() : QString(), expectedRunning);
    }

    void commandPaletteDefaultIsWrittenOnceAndARecordedShortcutKept()
    {
        TimerFixture fixture;
        ControllableGlobalShortcutRegistrar registrar(&fixture.settings);
        const QString key = GlobalShortcutRegistrar::settingsKey(GlobalShortcutName::commandPalette);
        int writes = 0;
        connect(&fixture.settings, &Settings::valueChanged, this, [&](const QString &changed) {
            if (changed == key)
                ++writes;
        });

        AppShortcuts::registerDefaultCommandPaletteShortcut(registrar, fixture.settings);
        AppShortcuts::registerDefaultCommandPaletteShortcut(registrar, fixture.settings);
        QCOMPARE(writes, 1);
        QCOMPARE(fixture.settings.text(key), u"Meta+K"_s);

        const QKeyCombination recorded(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Space);
        registrar.setShortcut(GlobalShortcutName::commandPalette, recorded);
        AppShortcuts::registerDefaultCommandPaletteShortcut(registrar, fixture.settings);
        QCOMPARE(registrar.shortcut(GlobalShortcutName::commandPalette), recorded);

        // A shortcut the user removed stays removed.
        registrar.setShortcut(GlobalShortcutName::commandPalette, std::nullopt);
        AppShortcuts::registerDefaultCommandPaletteShortcut(registrar, fixture.settings);
        QCOMPARE(registrar.shortcut(GlobalShortcutName::commandPalette), std::nullopt);
    }
};

QTEST_MAIN(AppShortcutsTest)
#include "tst_appshortcuts.moc"
