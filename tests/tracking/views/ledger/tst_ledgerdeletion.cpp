// Deleting an entry from the ledger: the confirmation, the screen's lists, the tombstone that keeps
// it deleted, one notice on success and none when the store cannot be written.
#include "LedgerFixture.h"

#include "models/SyncTombstone.h"
#include "platform/foundation/AppNotificationName.h"

class LedgerDeletionTest : public QObject {
    Q_OBJECT

    struct Notices {
        QList<QVariantMap> userInfos;
        NotificationObservation observation;
        explicit Notices(NotificationCenter &center)
            : observation(center.observe(AppNotificationName::timeEntriesChanged, &center,
                [this](const AppNotification &n) { userInfos.append(n.userInfo); }))
        {
        }
    };

private Q_SLOTS:
    void confirmationNamesTheTask_data()
    {
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<QString>("taskName");
        QTest::addRow("task") << true << u"Design"_s;
        QTest::addRow("no task") << false << u"Untitled"_s;
    }

    void confirmationNamesTheTask()
    {
        QFETCH(bool, withTask);
        QFETCH(QString, taskName);
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *entry = f.entry({.start = f.at(9), .task = withTask ? f.task(u"Design"_s) : nullptr});
        model.appear();
        model.requestEntryDeletion(entry->id());
        QCOMPARE(model.entryDeletionRequest()->taskName, taskName);

        Notices notices(f.timer.notifications);
        model.cancelEntryDeletion();
        settle();
        QVERIFY(!model.entryDeletionRequest());
        QCOMPARE(f.context().find<TimeEntry>(entry->id()), entry);
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));
        QVERIFY(notices.userInfos.isEmpty());
    }

    void confirmedDeletionLeavesScreenStoreAndGrouping()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *kept = f.entry({.start = f.at(9)});
        TimeEntry *gone = f.entry({.start = f.at(9, 0, -1)}); // the only entry of yesterday
        const QUuid goneId = gone->id();
        model.appear();
        model.toggleExpanded(goneId);
        Notices notices(f.timer.notifications);

        model.requestEntryDeletion(goneId);
        model.confirmEntryDeletion();
        QVERIFY(!model.snapshot().hasEntries); // the empty snapshot until the store work
        QVERIFY(!model.expandedEntryIds().contains(goneId));
        settle();

        QCOMPARE(f.context().find<TimeEntry>(goneId), nullptr);
        QVERIFY(
            f.context().find<SyncTombstone>(goneId)); // signed in without a server: kept for the upload pass
        QCOMPARE(model.displayedEntries(), (std::vector<TimeEntry *> {kept}));
        QCOMPARE(notices.userInfos.size(), 1);
        QVERIFY(notices.userInfos.first().contains(u"date"_s));
        const auto yesterday
            = std::find_if(model.snapshot().daySummaries.begin(), model.snapshot().daySummaries.end(),
                [&](const TaskRunDaySummary &s) { return s.day == QDate(2026, 3, 3).startOfDay(f.zone); });
        QCOMPARE(yesterday->runCount, 0);
        QVERIFY(model.deletionErrorMessage().isEmpty());
    }

    void theRunningEntryCannotBeDeletedHere()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *running = f.entry({.start = f.at(9), .seconds = std::nullopt});
        model.appear();
        model.requestEntryDeletion(running->id());
        QVERIFY(!model.entryDeletionRequest());
    }

    void aStoreThatCannotBeWrittenKeepsTheEntry()
    {
        LedgerFixture f;
        f.timer.openStore(true);
        TimeEntry *entry = f.entry({.start = f.at(9)});
        const QUuid id = entry->id();
        const QString path = f.timer.dir.filePath(u"store.sqlite"_s);
        f.timer.container.reset();
        f.timer.container = ModelContainer::open(StoreConfiguration::readOnlyFile(path),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        TrackingLedgerModel &model = f.make();
        model.appear();
        Notices notices(f.timer.notifications);

        model.requestEntryDeletion(id);
        model.confirmEntryDeletion();
        settle();

        QVERIFY(f.context().find<TimeEntry>(id));
        QVERIFY(!f.context().find<SyncTombstone>(id));
        QVERIFY(!f.context().hasChanges());
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));
        QCOMPARE(model.deletionErrorMessage(), TrackingLedgerModel::deletionFailedMessage);
        QVERIFY(notices.userInfos.isEmpty());
    }

private:
    static void settle() { TimerFixture::settle(); }
};

QTEST_MAIN(LedgerDeletionTest)
#include "tst_ledgerdeletion.moc"
