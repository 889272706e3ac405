#include "TaskListFixture.h"
#include "timer/StoppedDurations.h"
#include "tracking/views/tasklist/TaskListOrdering.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Ordering and ranking over a real store; the session is given as plain ids.
class TestTaskListOrdering : public QObject {
    Q_OBJECT

    static QStringList names(const std::vector<TaskItem *> &tasks)
    {
        QStringList list;
        for (const TaskItem *task : tasks)
            list.append(task->name());
        return list;
    }

    static std::vector<TaskItem *> byName(TaskListFixture &f)
    {
        FetchDescriptor<TaskItem> sorted;
        sorted.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::name)};
        return f.timer.context().fetch(sorted);
    }

    static QHash<QUuid, QDateTime> recency(TaskListFixture &f)
    {
        return TaskListOrdering::entryFiguresByTask(f.timer.entries(), f.workspaceId(), f.userId()).recency;
    }

    static TimeEntry *addRunningEntry(TaskListFixture &f, TaskItem *task, qint64 startedMinutesAgo)
    {
        TimeEntry::Values values;
        values.task = task;
        values.startedAt = f.timer.clock.now().addSecs(-60 * startedMinutesAgo);
        values.userId = f.userId();
        values.workspaceId = f.workspaceId();
        return f.timer.context().insert(TimeEntry::make(values));
    }

private Q_SLOTS:
    // Recency and stopped time come from one pass over the entries: each keeps its own rule for
    // which entries count, and the stopped time is the popover's sum.
    void figuresAreTheUsersLatestStartAndStoppedTimeInTheWorkspace()
    {
        TaskListFixture f;
        TaskItem *design = f.addTask({u"Design"_s});
        f.addEntry(design, 300);
        f.addEntry(design, 120, 900);
        f.addEntry(design, 30, 600, QUuid::createUuid()); // someone else's, later
        TaskItem *other = f.addTask({u"Other workspace"_s, 0, true, std::nullopt, QUuid::createUuid()});
        TimeEntry *elsewhere = f.addEntry(other, 10);
        elsewhere->setWorkspaceId(QUuid::createUuid());
        TaskItem *started = f.addTask({u"Started"_s});
        addRunningEntry(f, started, 5);
        f.addEntry(nullptr, 1);
        f.timer.context().save(u"test entry"_s);

        const TaskListOrdering::EntryFigures figures
            = TaskListOrdering::entryFiguresByTask(f.timer.entries(), f.workspaceId(), f.userId());
        QCOMPARE(figures.recency.size(), 2);
        QCOMPARE(figures.recency.value(design->id()), f.timer.clock.now().addSecs(-120 * 60));
        // A running entry is the latest use, but no stopped time.
        QCOMPARE(figures.recency.value(started->id()), f.timer.clock.now().addSecs(-5 * 60));
        QCOMPARE(
            figures.stoppedDurations, stoppedDurationsByTask(f.timer.entries(), f.workspaceId(), f.userId()));
        QCOMPARE(figures.stoppedDurations.size(), 1);
        QCOMPARE(figures.stoppedDurations.value(design->id()), 1500.0);

        const TaskListOrdering::EntryFigures signedOut
            = TaskListOrdering::entryFiguresByTask(f.timer.entries(), f.workspaceId(), std::nullopt);
        QVERIFY(signedOut.recency.isEmpty());
        QVERIFY(signedOut.stoppedDurations.isEmpty());
    }

    // The task an entry was counted under, read in parts as a launch reads them: every entry of
    // every part is found once; one taken is gone until counted again, and entries counted after
    // the pass, or brought from another count, are found beside the pass's.
    void eachCountedEntryGivesItsTaskOnce()
    {
        TaskListFixture f;
        std::vector<TaskItem *> tasks {f.addTask({u"A"_s}), f.addTask({u"B"_s}), f.addTask({u"C"_s})};
        std::vector<TimeEntry *> entries;
        for (int i = 0; i < 60; ++i)
            entries.push_back(f.addEntry(tasks[size_t(i % 3)], 600 - i));
        f.timer.context().save(u"test entries"_s);

        TaskListOrdering::EntryFiguresReader reader(f.workspaceId(), f.userId());
        for (size_t from = 0; from < entries.size(); from += 25)
            reader.read(std::span(entries).subspan(from, std::min<size_t>(25, entries.size() - from)));
        TaskListOrdering::CountedTasks counted = std::move(reader).figures().taskOfEntry;
        QCOMPARE(counted.size(), 60);
        for (size_t i = 0; i < entries.size(); i += 7)
            QCOMPARE(counted.take(entries[i]->id()), tasks[i % 3]->id());
        QCOMPARE(counted.take(entries[0]->id()), std::nullopt);
        QCOMPARE(counted.take(QUuid::createUuid()), std::nullopt);

        counted.insert(entries[0]->id(), counted.placeOf(tasks[2]->id()));
        const QUuid later = QUuid::createUuid();
        counted.insert(later, counted.placeOf(tasks[1]->id()));
        TaskListOrdering::CountedTasks other;
        const QUuid brought = QUuid::createUuid();
        other.insert(brought, other.placeOf(tasks[0]->id()));
        other.insert(entries[1]->id(), other.placeOf(tasks[0]->id()));
        counted.insert(other);
        QCOMPARE(counted.size(), 60 - 9 + 3);
        QCOMPARE(counted.take(entries[0]->id()), tasks[2]->id());
        QCOMPARE(counted.take(later), tasks[1]->id());
        QCOMPARE(counted.take(brought), tasks[0]->id());
        QCOMPARE(counted.take(entries[1]->id()), tasks[0]->id());
        QCOMPARE(counted.take(entries[2]->id()), tasks[2]->id());
    }

    void onlyTheUsersActiveTasksOfTheWorkspaceAreListed()
    {
        TaskListFixture f;
        f.addTask({u"Mine"_s});
        f.addTask({u"Someone else's"_s, 0, true, QUuid::createUuid()});
        f.addTask({u"Other workspace"_s, 0, true, std::nullopt, QUuid::createUuid()});
        f.addTask({u"Archived"_s, 0, true, std::nullopt, std::nullopt, std::nullopt, nullptr, true});
        TaskItem *running = f.addTask({u"Running"_s});

        TaskListOrdering::Selection selection {f.workspaceId(), f.userId(), running->id(), {}};
        QCOMPARE(names(TaskListOrdering::displayedTasks(byName(f), selection, {})), QStringList {u"Mine"_s});

        selection.workspaceId.reset();
        QVERIFY(TaskListOrdering::displayedTasks(byName(f), selection, {}).empty());
        selection = {f.workspaceId(), std::nullopt, std::nullopt, {}};
        QVERIFY(TaskListOrdering::displayedTasks(byName(f), selection, {}).empty());
    }

    void recencyOrdersTheList()
    {
        TaskListFixture f;
        f.addTask({u"Beta"_s});
        f.addTask({u"alpha"_s});
        f.addTask({u"Marked used"_s, 30});
        TaskItem *tracked = f.addTask({u"Tracked"_s, 5}); // its entry, not lastUsedAt, counts
        f.addEntry(tracked, 60);
        TaskItem *tracked2 = f.addTask({u"Tracked earlier"_s});
        f.addEntry(tracked2, 90);

        const TaskListOrdering::Selection selection {f.workspaceId(), f.userId(), std::nullopt, {}};
        QCOMPARE(names(TaskListOrdering::displayedTasks(byName(f), selection, recency(f))),
            (QStringList {u"Marked used"_s, u"Tracked"_s, u"Tracked earlier"_s, u"alpha"_s, u"Beta"_s}));
    }

    // The ranking orders by name itself, whatever order the tasks come in: names that collate alike
    // (differing in case only) go by their code points.
    void everyOrderTheTasksComeInGivesOneList()
    {
        TaskListFixture f;
        f.addTask({u"beta"_s});
        f.addTask({u"Beta"_s});
        f.addTask({u"alpha"_s});
        f.addTask({u"Marked used"_s, 30});
        TaskItem *tracked = f.addTask({u"Tracked"_s});
        f.addEntry(tracked, 60);

        const TaskListOrdering::Selection selection {f.workspaceId(), f.userId(), std::nullopt, {}};
        const QStringList expected {u"Marked used"_s, u"Tracked"_s, u"alpha"_s, u"Beta"_s, u"beta"_s};
        std::vector<TaskItem *> tasks = f.timer.context().fetch<TaskItem>();
        std::sort(tasks.begin(), tasks.end());
        do {
            QCOMPARE(names(TaskListOrdering::displayedTasks(tasks, selection, recency(f))), expected);
        } while (std::next_permutation(tasks.begin(), tasks.end()));
    }

    void searchRanksThenRecency_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        QTest::addRow("name prefix, client exact, note prefix")
            << u"des"_s << QStringList {u"Design review"_s, u"Harbor call"_s, u"Weekly sync"_s};
        QTest::addRow("equal scores by recency")
            << u"review"_s << QStringList {u"Copy review"_s, u"Design review"_s};
        QTest::addRow("all words, then half of them")
            << u"review design"_s << QStringList {u"Design review"_s, u"Copy review"_s};
        QTest::addRow("punctuation only keeps the recency order")
            << u"?!"_s
            << QStringList {u"Copy review"_s, u"Harbor call"_s, u"Weekly sync"_s, u"Design review"_s};
        QTest::addRow("no match") << u"invoice"_s << QStringList {};
    }

    void searchRanksThenRecency()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);

        TaskListFixture f;
        Client::Values clientValues;
        clientValues.name = u"Des"_s;
        Client *des = f.timer.context().insert(Client::make(clientValues));
        Project::Values projectValues;
        projectValues.name = u"Retainer"_s;
        projectValues.client = des;
        projectValues.workspaceId = f.workspaceId();
        Project *retainer = f.timer.context().insert(Project::make(projectValues));
        f.timer.context().save(u"test project"_s);

        f.addTask({u"Design review"_s, 240});
        f.addTask({u"Weekly sync"_s, 120, true, std::nullopt, std::nullopt, u"Describe the flow"_s});
        f.addTask({u"Harbor call"_s, 60, true, std::nullopt, std::nullopt, std::nullopt, retainer});
        f.addTask({u"Copy review"_s, 30});

        const TaskListOrdering::Selection selection {f.workspaceId(), f.userId(), std::nullopt, query};
        QCOMPARE(names(TaskListOrdering::displayedTasks(byName(f), selection, recency(f))), expected);
    }
};

QTEST_MAIN(TestTaskListOrdering)
#include "tst_tasklistordering.moc"
