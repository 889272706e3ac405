// An entry deleted by another device while this one did not hear of it: the upload pass finds no
// server row for it. Marked pending without a changed value, the delete holds here too; a value
// changed here outweighs the delete and goes up again.
#include "ProxiedDevice.h"

#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

class TimerUploadDeletedTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Device m_laptop;
    std::unique_ptr<ProxiedDevice> m_desk;
    QUuid m_user;
    QUuid m_workspace;

    TimerEngine &engine() { return m_desk->engine(); }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_laptop = m_backend->signInDevice(u"ann@example.com"_s);
        m_user = m_laptop.account.userId;
        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.account.client, m_workspace);
        m_desk = std::make_unique<ProxiedDevice>(*m_backend);
        m_desk->signIn(u"ann@example.com"_s);
        engine().setCurrentUserId(m_user);
        engine().setCurrentWorkspaceId(m_workspace);
    }

    void cleanup()
    {
        m_desk.reset();
        m_laptop = {};
        m_backend.reset();
    }

    void onlyAChangeMadeHereOutweighsTheDelete_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("changed");
        QTest::newRow("stopped, pending without a change") << false << false;
        QTest::newRow("stopped, rate changed here") << false << true;
        QTest::newRow("running, pending without a change") << true << false;
        QTest::newRow("running, rate changed here") << true << true;
    }

    void onlyAChangeMadeHereOutweighsTheDelete()
    {
        QFETCH(bool, running);
        QFETCH(bool, changed);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(
            id, m_user, now.addSecs(-3600), running ? std::nullopt : std::optional(now.addSecs(-600)));
        row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.account.client, row);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry && !entry->needsSync());

        // The laptop deletes it; the desk, not hearing of it, edits it, or saves it again unchanged
        // as an editor does that sets what was already there.
        awaitBlocking(m_laptop.sync->deleteRemoteEntry(id));
        if (changed)
            entry->setHourlyRate(Decimal(95));
        entry->setUpdatedAt(QDateTime::currentDateTimeUtc());
        entry->setNeedsSync(true);
        m_desk->f.context().save(u"edit"_s);
        awaitBlocking(engine().pushUnsyncedEntries(10));

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        if (!changed) {
            QVERIFY(!m_desk->stored(id));
            QCOMPARE(server, std::nullopt);
            return;
        }
        QVERIFY(server);
        QCOMPARE(server->hourlyRate, std::optional(Decimal(95)));
        QVERIFY(m_desk->stored(id));
        QVERIFY(!m_desk->stored(id)->needsSync());
    }
};

QTEST_GUILESS_MAIN(TimerUploadDeletedTest)
#include "tst_timeruploaddeleted.moc"
