#include "EventLoopWaits.h"
#include "TaskListFixture.h"
#include "models/Project.h"
#include "platform/store/StoreBulk.h"
#include "platform/store/WholeStoreReads.h"
#include "platform/supabase/AwaitBlocking.h"

#include <QSignalSpy>

#include <functional>

using namespace Qt::StringLiterals;

// The task list's reactions, paging, placeholder and local task management, against the
// session of the local backend.
class TestTaskListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storeChangesRebuildAtOnce()
    {
        TaskListFixture f;
        f.signIn();
        TaskItem *design = f.addTask({u"Design"_s, 60});
        f.model->appeared();
        QCOMPARE(f.displayedNames(), QStringList {u"Design"_s});

        // No event loop turn: the save's change signal rebuilds.
        TaskItem *copy = f.addTask({u"Copy"_s, 30});
        QCOMPARE(f.displayedNames(), (QStringList {u"Copy"_s, u"Design"_s}));
        f.addEntry(design, 5, 1800);
        QCOMPARE(f.displayedNames(), (QStringList {u"Design"_s, u"Copy"_s}));
        QCOMPARE(f.model->durationsById().value(design->id()), 1800.0);

        // A task that a sync deletes leaves the rows and is never read again.
        f.timer.context().remove(copy);
        f.timer.context().save(u"test delete"_s);
        QCOMPARE(f.displayedNames(), QStringList {u"Design"_s});
        QCOMPARE(f.model->rows()->rowCount(), 1);
    }

    void aPullsSlicesRebuildOnceAfterTheLast()
    {
        TaskListFixture f;
        f.signIn();
        TaskItem *design = f.addTask({u"Design"_s, 60});
        f.model->appeared();
        QSignalSpy rebuilds(f.model.get(), &TaskListModel::displayedTasksChanged);
        std::optional<StoreBulk> pull(std::in_place, f.timer.context());
        f.addTask({u"Copy"_s, 30});
        f.addTask({u"Brief"_s, 20});
        QCOMPARE(f.displayedNames(), QStringList {u"Design"_s});
        pull.reset();
        QCOMPARE(rebuilds.size(), 0);
        QTRY_COMPARE(f.displayedNames(), (QStringList {u"Brief"_s, u"Copy"_s, u"Design"_s}));
        EventLoopWaits::runDueEvents();
        QCOMPARE(rebuilds.size(), 1);

        // A search while a pull lands reads the names saved by then.
        pull.emplace(f.timer.context());
        design->setName(u"Brand book"_s);
        f.timer.context().save(u"slice"_s);
        f.model->setLocalSearchText(u"brand"_s);
        f.model->rebuildDisplayedTasks();
        QCOMPARE(f.displayedNames(), QStringList {u"Brand book"_s});
    }

    // A new workspace's rows follow on the turn after the hand-over: the rows of the one left behind
    // go at once, and the skeleton stands in meanwhile.
    void aNewWorkspacesRowsFollowTheHandOver()
    {
        TaskListFixture f;
        f.signIn();
        f.addTask({u"Design"_s, 60});
        const QString second = f.auth.createWorkspace(f.annId, u"Second Studio"_s);
        f.addTask({.name = u"Audit"_s, .usedMinutesAgo = 30, .workspace = QUuid(second)});
        f.model->appeared();
        QCOMPARE(f.displayedNames(), QStringList {u"Design"_s});
        awaitBlocking(f.auth.controller().reloadWorkspaceAccess());
        QStringList namesAtTheChange {u"not read"_s};
        TaskListModel::Content contentAtTheChange = TaskListModel::Content::Rows;
        const QMetaObject::Connection watch
            = connect(&f.auth.controller(), &AuthController::workspaceIdChanged, [&] {
                  namesAtTheChange = f.displayedNames();
                  contentAtTheChange = f.model->content();
              });
        WorkspaceOption chosen;
        chosen.id = QUuid(second);
        awaitBlocking(f.auth.controller().switchWorkspace(chosen));
        disconnect(watch);
        QCOMPARE(namesAtTheChange, QStringList());
        QCOMPARE(contentAtTheChange, TaskListModel::Content::Skeleton);
        QTRY_COMPARE(f.displayedNames(), QStringList {u"Audit"_s});
        QCOMPARE(f.model->content(), TaskListModel::Content::Rows);
    }

    // A launch reads the older entries after its first screen. The list does not take them in itself,
    // which would hold the window until the store's reading thread is done: the skeleton stands in,
    // and the rows come once every entry is in, ordered and summed over all of them, not over the
    // recent ones the first phase holds.
    void aLaunchsRowsWaitForTheOlderEntries()
    {
        TaskListFixture f(true);
        f.signIn();
        TaskItem *archive = f.addTask({u"Archive"_s});
        TaskItem *brief = f.addTask({u"Brief"_s});
        TaskItem *copy = f.addTask({u"Copy"_s});
        constexpr qint64 day = 24 * 60;
        f.addEntry(archive, 200 * day, 3600);
        f.addEntry(brief, 100 * day, 1200);
        f.addEntry(copy, 5, 600);
        const QUuid archiveId = archive->id();
        f.reopenAsALaunch();
        ModelContext &store = f.timer.context();
        QVERIFY(!store.holdsAll(TimeEntry::entity()));

        f.model->appeared();
        QVERIFY(!store.isWhole());
        QCOMPARE(f.model->content(), TaskListModel::Content::Skeleton);
        QCOMPARE(f.displayedNames(), QStringList());
        QTRY_VERIFY(store.isWhole());
        QTRY_COMPARE(f.displayedNames(), (QStringList {u"Copy"_s, u"Brief"_s, u"Archive"_s}));
        QCOMPARE(f.model->content(), TaskListModel::Content::Rows);
        QCOMPARE(f.model->durationsById().value(archiveId), 3600.0);
    }

    // A launch reads the recency and durations a slice of the entries a turn. An entry moved or
    // saved between two slices, by a pull whose saves the list follows only once it ends, counts as
    // the store holds it: the read starts again from every entry.
    void aLaunchsRowsCountWhatIsSavedBetweenTheSlices()
    {
        TaskListFixture f(true);
        f.signIn();
        TaskItem *archive = f.addTask({u"Archive"_s});
        TaskItem *brief = f.addTask({u"Brief"_s});
        TaskItem *copy = f.addTask({u"Copy"_s});
        constexpr qint64 day = 24 * 60;
        // More entries than a slice, so the read takes two turns.
        for (size_t i = 0; i < TaskListModel::figuresSlice; ++i) {
            TimeEntry::Values values;
            values.task = archive;
            values.startedAt = f.timer.clock.now().addSecs(-60 * 200 * day - qint64(i));
            values.endedAt = values.startedAt.addSecs(1);
            values.durationSeconds = 1;
            values.userId = f.userId();
            values.workspaceId = f.workspaceId();
            f.timer.context().insert(TimeEntry::make(values));
        }
        f.timer.context().save(u"test entries"_s);
        f.addEntry(brief, 100 * day, 1200);
        f.addEntry(copy, 5, 600);
        const QUuid ids[] = {archive->id(), brief->id(), copy->id()};
        f.reopenAsALaunch();
        ModelContext &store = f.timer.context();
        f.model->appeared();
        QVERIFY(!store.isWhole());
        // Queued behind the list's first slice, so it runs before the second.
        QObject between;
        std::optional<StoreBulk> pull;
        WholeStoreReads::of(store).queue(&between, [&] {
            pull.emplace(store);
            for (TimeEntry *entry : f.timer.entries()) {
                if (entry->task() && entry->task()->id() == ids[0]) {
                    entry->setTask(store.find<TaskItem>(ids[1]));
                    break;
                }
            }
            store.save(u"test move"_s);
            f.addEntry(store.find<TaskItem>(ids[2]), 1, 100);
        });
        QTRY_VERIFY(!f.displayedNames().isEmpty());
        QVERIFY(pull);
        QCOMPARE(f.displayedNames(), (QStringList {u"Copy"_s, u"Brief"_s, u"Archive"_s}));
        QCOMPARE(f.model->durationsById().value(ids[0]), double(TaskListModel::figuresSlice) - 1);
        QCOMPARE(f.model->durationsById().value(ids[1]), 1201.0);
        QCOMPARE(f.model->durationsById().value(ids[2]), 700.0);
        pull.reset();
    }

    // A start, stop or edit reads again only the tasks it touches: after each change the figures
    // and rows are those a list reading every entry gives, without the change walking the entries.
    void changesReadOnlyTheTasksTheyTouch()
    {
        TaskListFixture f;
        f.signIn();
        ModelContext &store = f.timer.context();
        TaskItem *design = f.addTask({u"Design"_s, 600});
        TaskItem *copy = f.addTask({u"Copy"_s, 500});
        TaskItem *brief = f.addTask({u"Brief"_s, 400});
        TaskItem *idle = f.addTask({u"Idle"_s});
        // Durations that are not whole seconds: sums in another order must still agree.
        std::vector<TimeEntry *> designs;
        for (int i = 0; i < 40; ++i) {
            designs.push_back(f.addEntry(design, 300 + 7 * i, 600.25 + 0.1 * i));
            f.addEntry(copy, 200 + 5 * i, 0.1 * (i + 1));
        }
        // Another user's entry of the same task counts nowhere.
        TimeEntry *bobs = f.addEntry(brief, 1, 900, QUuid::createUuid());
        f.model->appeared();
        const qsizetype entryCount = qsizetype(f.timer.entries().size());
        TimeEntry *latestDesign = designs.front();
        // A sync's context: its saves name only the entries, not the tasks they left.
        const std::unique_ptr<ModelContext> sync = f.timer.container->makeContext();

        struct Change {
            const char *name;
            std::function<void()> apply;
            bool engineReadsEntries = false;
        };
        const Change changes[] = {
            {"start", [&] { f.timer.engine->start(*brief); }, true},
            {"stop",
                [&] {
                    f.timer.advance(90);
                    f.timer.engine->stop(true);
                }},
            {"start moved later",
                [&] {
                    designs[5]->setStartedAt(f.timer.clock.now().addSecs(-30));
                    store.save(u"test edit"_s);
                }},
            {"end and duration edited",
                [&] {
                    designs[5]->setEndedAt(designs[5]->startedAt().addSecs(20));
                    designs[5]->setDurationSeconds(20.3);
                    store.save(u"test edit"_s);
                }},
            {"latest start moved to another task",
                [&] {
                    designs[5]->setTask(idle);
                    store.save(u"test move"_s);
                }},
            {"entry moved between tasks",
                [&] {
                    latestDesign->setTask(copy);
                    store.save(u"test move"_s);
                }},
            {"entry deleted",
                [&] {
                    store.remove(designs[3]);
                    store.save(u"test delete"_s);
                }},
            {"unsaved move undone",
                [&] {
                    designs[7]->setTask(brief);
                    designs[7]->setStartedAt(f.timer.clock.now());
                    store.rollback();
                }},
            {"another user's entry moved",
                [&] {
                    bobs->setTask(copy);
                    store.save(u"test move"_s);
                }},
            {"latest start moved by a sync",
                [&] {
                    sync->find<TimeEntry>(designs[1]->id())->setTask(sync->find<TaskItem>(brief->id()));
                    sync->save(u"test sync"_s);
                }},
            {"latest start deleted by a sync",
                [&] {
                    sync->remove(sync->find<TimeEntry>(designs[2]->id()));
                    sync->save(u"test sync"_s);
                }},
            {"task deleted with its entries",
                [&] {
                    const std::vector<ModelObject *> entries = idle->timeEntries().members();
                    for (ModelObject *entry : entries)
                        store.remove(entry);
                    store.remove(idle);
                    store.save(u"test delete"_s);
                }},
        };
        for (const Change &change : changes) {
            const qint64 walked = store.objectsWalked();
            change.apply();
            // The engine's start looks for what runs among the entries: a list reading them all
            // again would walk them twice.
            const qint64 allowed = change.engineReadsEntries ? 2 * entryCount : entryCount;
            QVERIFY2(store.objectsWalked() - walked < allowed, change.name);
            TaskListModel whole(f.timer.engine.get(), &f.auth.controller());
            whole.appeared();
            QVERIFY2(f.model->recencyById() == whole.recencyById(), change.name);
            QVERIFY2(f.model->durationsById() == whole.durationsById(), change.name);
            QCOMPARE(f.displayedNames().size(), whole.displayedCount());
            for (qsizetype i = 0; i < f.displayedNames().size(); ++i)
                QVERIFY2(
                    f.model->displayedTasks()[size_t(i)].get() == whole.displayedTasks()[size_t(i)].get(),
                    change.name);
        }
        QCOMPARE(f.displayedNames(), (QStringList {u"Brief"_s, u"Copy"_s, u"Design"_s}));
    }

    void keystrokesCloseTogetherRebuildOnce()
    {
        TaskListFixture f;
        f.signIn();
        f.addTask({u"Design"_s, 60});
        f.addTask({u"Copy"_s, 30});
        f.model->appeared();
        QSignalSpy rebuilds(f.model.get(), &TaskListModel::displayedTasksChanged);

        // A key comes within the interval of the one before unless the machine held the test longer:
        // only then may a rebuild come between them.
        QElapsedTimer sinceKey;
        qint64 longestGap = 0;
        for (const QString &typed : {u"d"_s, u"de"_s, u"des"_s, u"desi"_s, u"desig"_s}) {
            if (sinceKey.isValid())
                longestGap = std::max(longestGap, sinceKey.elapsed());
            sinceKey.start();
            f.model->setLocalSearchText(typed);
            EventLoopWaits::runDueEvents(1); // each key after what the last one started at once
        }
        const bool keysCameClose = std::max(longestGap, sinceKey.elapsed())
            < qint64(TaskListModel::searchDebounceInterval.count());
        if (keysCameClose) {
            QCOMPARE(rebuilds.size(), 0);
            QTRY_COMPARE(rebuilds.size(), 1);
            EventLoopWaits::runDueEvents();
            QCOMPARE(rebuilds.size(), 1);
        } else {
            // The last key's rebuild comes before what follows reads the rows.
            QVERIFY(EventLoopWaits::runPast(sinceKey, 2 * TaskListModel::searchDebounceInterval));
        }
        QCOMPARE(f.displayedNames(), QStringList {u"Design"_s});

        // The host's text counts only while the field is empty.
        QElapsedTimer since;
        since.start();
        f.model->setSearchText(u"copy"_s);
        QVERIFY(EventLoopWaits::runPast(since, TaskListModel::searchDebounceInterval));
        QCOMPARE(f.displayedNames(), QStringList {u"Design"_s});
        f.model->setLocalSearchText(u"  "_s);
        QTRY_COMPARE(f.displayedNames(), QStringList {u"Copy"_s});
    }

    void searchFollowsTextsSavedSinceTheLastSearch()
    {
        // Each task's search keys are kept between keystrokes; a saved name, project or client
        // name, or one not saved yet, is searched as it reads now.
        TaskListFixture f;
        f.signIn();
        Project *site
            = f.timer.context().insert(Project::make({.workspaceId = f.workspaceId(), .name = u"Site"_s}));
        TaskItem *design = f.addTask({.name = u"Design"_s, .project = site});
        TaskItem *copy = f.addTask({.name = u"Copy"_s});
        f.model->appeared();
        const auto search = [&](const QString &typed) {
            f.model->setLocalSearchText(typed);
            f.model->rebuildDisplayedTasks();
            return f.displayedNames();
        };
        QCOMPARE(search(u"brand"_s), QStringList {});
        QCOMPARE(search(u"site"_s), QStringList {u"Design"_s});

        copy->setName(u"Brand copy"_s);
        f.timer.context().save(u"rename"_s);
        QCOMPARE(search(u"brand"_s), QStringList {u"Brand copy"_s});
        site->setName(u"Launch"_s);
        f.timer.context().save(u"project rename"_s);
        QCOMPARE(search(u"site"_s), QStringList {});
        QCOMPARE(search(u"launch"_s), QStringList {u"Design"_s});
        design->setName(u"Brand book"_s);
        QCOMPARE(search(u"brand"_s), (QStringList {u"Brand book"_s, u"Brand copy"_s}));
    }

    void rowsAreRevealedFortyAtATime()
    {
        TaskListFixture f;
        f.signIn();
        for (int i = 0; i < 95; ++i)
            f.addTask({u"Task %1"_s.arg(i, 2, 10, QLatin1Char('0')), 1000 - i});
        f.model->appeared();
        QCOMPARE(f.model->displayedCount(), 95);

        QList<int> rows;
        for (int reveal = 0; reveal < 4; ++reveal) {
            rows.append(f.model->rows()->rowCount());
            f.model->revealMoreTasks();
        }
        QCOMPARE(rows, (QList<int> {40, 80, 95, 95}));
        QVERIFY(!f.model->hasMoreRows());

        f.model->setLocalSearchText(u"task"_s);
        QCOMPARE(f.model->visibleLimit(), 40);
        QTRY_COMPARE(f.model->rows()->rowCount(), 40);
        QVERIFY(f.model->hasMoreRows());
    }

    void placeholderStandsInWhileTheStoreMayFill()
    {
        TaskListFixture f;
        QCOMPARE(f.model->content(), TaskListModel::Content::Empty); // signed out

        f.auth.controller().beginAuthOperation(std::nullopt, u"test"_s, 60);
        QCOMPARE(f.model->content(), TaskListModel::Content::Skeleton);

        f.signIn();
        f.model->appeared();
        QCOMPARE(f.model->content(), TaskListModel::Content::Skeleton);
        f.model->setLocalSearchText(u"x"_s);
        QCOMPARE(f.model->content(), TaskListModel::Content::Empty);
        f.model->setLocalSearchText(QString());
        QCOMPARE(f.model->content(), TaskListModel::Content::Skeleton);
        QTRY_COMPARE_WITH_TIMEOUT(f.model->content(), TaskListModel::Content::Empty, 3000);

        // Once rows were shown, an empty list is empty, not loading.
        TaskListFixture g;
        g.signIn();
        TaskItem *only = g.addTask({u"Only"_s, 10});
        g.model->appeared();
        QCOMPARE(g.model->content(), TaskListModel::Content::Rows);
        only->setArchived(true);
        g.timer.context().save(u"test archive"_s);
        QCOMPARE(g.model->content(), TaskListModel::Content::Empty);
    }

    void timerButtonClearsTheSearchAndMovesTheTaskToTheCard()
    {
        TaskListFixture f;
        f.signIn();
        f.addTask({u"Design"_s, 60});
        f.addTask({u"Copy"_s, 30});
        f.model->appeared();
        f.model->setLocalSearchText(u"design"_s);
        QTRY_COMPARE(f.displayedNames(), QStringList {u"Design"_s});

        f.model->toggleTimerFromRow(0);
        QCOMPARE(f.model->localSearchText(), QString());
        QVERIFY(f.timer.engine->isRunning());
        QCOMPARE(f.model->card()->face(), TaskListTimerCard::Face::Running);
        QCOMPARE(f.model->card()->taskName(), u"Design"_s);
        QTRY_COMPARE(f.displayedNames(), QStringList {u"Copy"_s});
    }

    void escapeClearsOnlyANonEmptyField()
    {
        TaskListFixture f;
        QVERIFY(!f.model->clearSearchOnEscape());
        f.model->setLocalSearchText(u" "_s);
        QVERIFY(f.model->clearSearchOnEscape());
        QCOMPARE(f.model->localSearchText(), QString());
        f.model->setSearchText(u"host"_s);
        QVERIFY(!f.model->clearSearchOnEscape());
    }

    void signedOutArchiveAndDeleteOnlyTouchTasksTheBackendNeverSaw()
    {
        TaskListFixture f;
        TaskItem *local = f.addTask({u"Design"_s, 60, false});
        for (int i = 0; i < 3; ++i)
            f.addEntry(local, 100 + i);
        TaskItem *synced = f.addTask({u"Synced"_s, 60, true});
        f.addEntry(synced, 200);
        QStringList saves;
        connect(&f.timer.context(), &ModelContext::changed, this,
            [&saves](const ModelChange &change) { saves.append(change.reason); });

        // A synced task would come back with the next pull: nothing happens to it.
        f.model->toggleArchived(*synced);
        f.model->requestDelete(*synced);
        QVERIFY(!synced->isArchived());
        QVERIFY(!f.model->showDeleteConfirm());

        f.timer.clock.advance(5000);
        f.model->toggleArchived(*local);
        QVERIFY(local->isArchived());
        QCOMPARE(local->updatedAt(), f.timer.clock.now());
        QCOMPARE(saves, QStringList {u"archive task"_s});
        f.model->toggleArchived(*local);
        QVERIFY(!local->isArchived());

        f.model->requestDelete(*local);
        QVERIFY(f.model->showDeleteConfirm());
        QCOMPARE(f.model->deleteMessage(),
            u"\"Design\" has 3 time entry/entries. Deleting it will remove all associated time entries."_s);
        const QUuid localId = local->id();
        f.model->confirmDelete();
        QVERIFY(!f.model->showDeleteConfirm());
        QVERIFY(!f.timer.context().find<TaskItem>(localId));
        QCOMPARE(f.timer.entries().size(), size_t(1));
        QCOMPARE(saves.last(), u"delete task"_s);
    }

    void aTaskDeletedWhileTheQuestionStandsIsNotRead()
    {
        TaskListFixture f;
        TaskItem *local = f.addTask({u"Design"_s, 60, false});
        f.model->requestDelete(*local);
        f.timer.context().remove(local);
        f.timer.context().save(u"test delete"_s);

        QCOMPARE(f.model->deleteMessage(), QString());
        f.model->confirmDelete();
        QVERIFY(!f.model->showDeleteConfirm());
    }

    void signedInTheListNeverArchivesOrDeletes()
    {
        TaskListFixture f;
        f.signIn();
        TaskItem *local = f.addTask({u"Design"_s, 60, false});
        f.model->appeared();
        QVERIFY(!f.model->canManageLocalTasks());
        QVERIFY(!f.model->canArchiveOrDeleteAt(0));
        f.model->toggleArchivedAt(0);
        f.model->requestDeleteAt(0);
        QVERIFY(!local->isArchived());
        QVERIFY(!f.model->showDeleteConfirm());
    }
};

QTEST_MAIN(TestTaskListModel)
#include "tst_tasklistmodel.moc"
