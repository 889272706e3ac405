// Entries of a store that was moved aside come back into the fresh store: synced ones stay synced,
// pending ones keep their task and category and wait for the first task pull before their upload.
// How they sync afterwards: tst_recoveredstoresync.
#include "TimerFixture.h"

#include "app/backup/TimeEntryRescue.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"

using namespace Qt::StringLiterals;

namespace {

const QUuid categoryId = QUuid::fromString(u"6f1c2a8e-3d4b-4c1a-9e7f-0a1b2c3d4e5f"_s);

/// A recovery copy as the store opener leaves it: a closed store file beside the fresh one.
struct RecoveryCopy {
    QString path;
    std::unique_ptr<ModelContainer> container;

    explicit RecoveryCopy(const QString &folder)
        : path(folder + u"/recovery-backup-20260304-085900.store"_s)
        , container(ModelContainer::open(
              StoreConfiguration::file(path), modelTypes<Client, Project, TaskItem, TimeEntry>()))
    {
    }

    ModelContext &context() { return container->mainContext(); }

    TimeEntry *add(
        const QDateTime &start, std::optional<QDateTime> end, bool pending, QUuid id = QUuid::createUuid())
    {
        TimeEntry::Values values;
        values.id = id;
        values.startedAt = start;
        values.endedAt = end;
        values.note = u"Layout"_s;
        values.durationSeconds = end ? std::optional<double>(start.secsTo(*end)) : std::nullopt;
        TimeEntry *entry = context().insert(TimeEntry::make(values));
        entry->setNeedsSync(pending);
        if (!pending)
            entry->setLastSyncedAt(start.addSecs(7200));
        return entry;
    }

    /// Saved and closed: the rescue opens it on its own.
    QString close()
    {
        context().save(u"fixture"_s);
        container.reset();
        return path;
    }
};

} // namespace

class TimeEntryRescueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimerFixture> m_f;
    std::unique_ptr<ErrorReporting> m_reporting;
    std::unique_ptr<TimeEntryRescue> m_rescue;

    QDateTime at(int hour) const { return TimerFixture::startTime().addSecs(3600 * (hour - 9)); }

    TimeEntry *rescued(const QUuid &id)
    {
        for (TimeEntry *entry : m_f->entries()) {
            if (entry->id() == id)
                return entry;
        }
        return nullptr;
    }

    void makeRescue()
    {
        m_rescue = std::make_unique<TimeEntryRescue>(
            &m_f->settings, &m_f->notifications, m_reporting.get(), m_f->container.get());
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore(true);
        m_reporting = std::make_unique<ErrorReporting>();
        makeRescue();
    }

    void cleanup()
    {
        m_rescue.reset();
        m_f.reset();
    }

    void syncedStaySyncedAndPendingWaitForTheTaskPull()
    {
        RecoveryCopy copy(m_f->dir.path());
        TaskItem::Values taskValues;
        taskValues.name = u"Build"_s;
        taskValues.supabaseId = QUuid::createUuid();
        TaskItem *task = copy.context().insert(TaskItem::make(taskValues));
        TimeEntry *synced = copy.add(at(9), at(10), false);
        synced->setTask(task);
        TimeEntry *pending = copy.add(at(11), at(12), true);
        pending->setTaskSupabaseId(taskValues.supabaseId);
        pending->setCategoryId(categoryId);
        pending->setCategoryName(u"Design"_s);
        pending->setCategoryColorHex(u"#AA33CC"_s);
        // Its note was changed here before the break, long before its last edit.
        const QString noteChanged
            = uR"({"note":{"at":"%1","v":"Layout"}})"_s.arg(at(11).addSecs(600).toString(Qt::ISODateWithMs));
        pending->setFieldChangeTimes(noteChanged);
        TimeEntry *running = copy.add(at(13), std::nullopt, true);
        const QUuid syncedId = synced->id(), pendingId = pending->id(), runningId = running->id();
        const QString path = copy.close();

        LogCapture log;
        m_rescue->rescueUnsyncedTimeEntries(path);

        QVERIFY(log.contains(
            u"[VeltoApp] rescueUnsyncedTimeEntries: rescued 3 entries from recovery-backup-20260304-085900.store"_s));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(m_f->entries().size(), size_t(3));

        TimeEntry *keptSynced = rescued(syncedId);
        QVERIFY(!keptSynced->needsSync());
        QCOMPARE(keptSynced->lastSyncedAt(), std::optional(at(11)));
        QCOMPARE(keptSynced->taskSupabaseId(), std::optional(taskValues.supabaseId));
        QCOMPARE(keptSynced->lastSyncError(), std::nullopt);

        TimeEntry *keptPending = rescued(pendingId);
        QCOMPARE(keptPending->taskSupabaseId(), std::optional(taskValues.supabaseId));
        QCOMPARE(keptPending->categoryId(), std::optional(categoryId));
        QCOMPARE(keptPending->categoryName(), std::optional(u"Design"_s));
        QCOMPARE(keptPending->categoryColorHex(), std::optional(u"#AA33CC"_s));
        QCOMPARE(keptPending->fieldChangeTimes(), noteChanged);
        QCOMPARE(keptPending->lastSyncedAt(), std::nullopt);
        QCOMPARE(keptPending->lastSyncError(),
            std::optional(u"Rescued from corrupted store recovery-backup-20260304-085900.store"_s));
        QCOMPARE(rescued(runningId)->endedAt(), std::nullopt);

        // Held until the first task pull: a quit before it keeps them held for the next run.
        QVERIFY(!keptPending->needsSync());
        QVERIFY(!rescued(runningId)->needsSync());
        m_rescue.reset();
        makeRescue();
        // The upload passes that ran meanwhile left them: the release asks for one of its own.
        QSignalSpy released(m_rescue.get(), &TimeEntryRescue::entriesReleased);
        m_f->notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
        QVERIFY(rescued(pendingId)->needsSync());
        QVERIFY(rescued(runningId)->needsSync());
        QVERIFY(!rescued(syncedId)->needsSync());
        QVERIFY(!m_f->settings.contains(TimeEntryRescue::heldEntriesKey));
        QCOMPARE(released.count(), 1);
        // Nothing held, nothing to announce.
        m_f->notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
        QCOMPARE(released.count(), 1);
    }

    void billingStatusComesBackOrBecomesUnbilled_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("rescued");
        QTest::addRow("absent") << std::optional<QString>() << u"unbilled"_s;
        QTest::addRow("unknown text") << std::optional(u"written-off"_s) << u"unbilled"_s;
        QTest::addRow("invoiced") << std::optional(u"invoiced"_s) << u"invoiced"_s;
        QTest::addRow("paid") << std::optional(u"paid"_s) << u"paid"_s;
        QTest::addRow("non-billable") << std::optional(u"nonBillable"_s) << u"nonBillable"_s;
    }

    void billingStatusComesBackOrBecomesUnbilled()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, rescued);
        RecoveryCopy copy(m_f->dir.path());
        copy.add(at(9), at(10), true)->setBillingStatusRaw(stored);
        m_rescue->rescueUnsyncedTimeEntries(copy.close());
        QCOMPARE(m_f->entries().size(), size_t(1));
        QCOMPARE(m_f->entries().front()->billingStatusRaw(), std::optional(rescued));
    }

    void anEmptyOrUnreadableCopyWritesNothing()
    {
        RecoveryCopy empty(m_f->dir.path());
        const QString emptyPath = empty.close();
        LogCapture log;
        m_rescue->rescueUnsyncedTimeEntries(emptyPath);
        QVERIFY(log.contains(u"[VeltoApp] rescueUnsyncedTimeEntries: backup contained 0 entries"_s));

        const QString damaged = m_f->dir.filePath(u"recovery-backup-20260304-090000.store"_s);
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        m_rescue->rescueUnsyncedTimeEntries(damaged);
        QCOMPARE(log.messages().filter(u"rescueUnsyncedTimeEntries failed: "_s).size(), 1);
        QVERIFY(log.messages()
                    .filter(u"rescueUnsyncedTimeEntries failed: "_s)
                    .front()
                    .contains(u". Leaving backup at "_s + damaged + u" for manual recovery."_s));
        QVERIFY(QFileInfo::exists(damaged));
        QVERIFY(m_f->entries().empty());
    }
};

QTEST_MAIN(TimeEntryRescueTest)
#include "tst_timeentryrescue.moc"
