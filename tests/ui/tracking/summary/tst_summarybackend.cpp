#include "TimerFixture.h"
#include "backend/AuthTestHarness.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "ui/tracking/summary/SummaryModel.h"

using namespace Qt::StringLiterals;

// The summary strip against the local backend: the server's totals for an owner and a member,
// and Retry, which uploads what waits and so clears the bar.
class TestSummaryBackend : public QObject {
    Q_OBJECT

    struct Launch {
        AuthTestHarness auth;
        TimerFixture timer;
        ControllableNetworkReachability network {true};
        std::unique_ptr<TimeEntrySyncService> sync;
        std::unique_ptr<SummaryModel> summary;

        explicit Launch(const QString &role)
        {
            const QString annId = auth.createUser(u"ann@example.com"_s);
            const QString boId = auth.createUser(u"bo@example.com"_s);
            const QString studioId = auth.createWorkspace(annId, u"Northwind Studio"_s);
            auth.addMember(studioId, boId, u"member"_s, u"2026-02-01T00:00:00.000Z"_s);
            timer.makeEngine();
            sync = std::make_unique<TimeEntrySyncService>(&auth.client(), &network);
            timer.engine->setTimeEntrySyncService(sync.get());
            auth.signIn(role == u"owner"_s ? u"ann@example.com"_s : u"bo@example.com"_s);
            timer.engine->setCurrentUserId(auth.controller().authState().userId());
            timer.engine->setCurrentWorkspaceId(auth.controller().workspaceId());
            summary = std::make_unique<SummaryModel>(timer.engine.get(), &auth.controller());
        }

        ~Launch()
        {
            summary.reset();
            timer.engine.reset();
            sync.reset();
        }

        /// A finished hour of the signed-in user, started two hours ago, waiting for upload.
        TimeEntry *addPendingHour()
        {
            TimeEntry::Values values;
            values.startedAt = timer.clock.now().addSecs(-7200);
            values.endedAt = values.startedAt.addSecs(3600);
            values.durationSeconds = 3600;
            values.userId = timer.engine->currentUserId();
            values.workspaceId = timer.engine->currentWorkspaceId();
            TimeEntry *entry = timer.context().insert(TimeEntry::make(values));
            entry->setNeedsSync(true);
            timer.engine->save(u"test entry"_s);
            return entry;
        }

        QString todayText() const
        {
            return summary->cards().first().toMap().value(u"totalText"_s).toString();
        }
    };

private Q_SLOTS:
    void retryUploadsAndTheServerTotalsFollowTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("showsAmounts");
        QTest::addColumn<QString>("todayFromServerOnly");

        QTest::addRow("owner counts the server's total") << u"owner"_s << true << u"01:00"_s;
        QTest::addRow("member counts only the local entries") << u"member"_s << false << u"00:00"_s;
    }

    void retryUploadsAndTheServerTotalsFollowTheRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, showsAmounts);
        QFETCH(QString, todayFromServerOnly);

        Launch launch(role);
        TimeEntry *entry = launch.addPendingHour();
        QCOMPARE(launch.summary->pendingCount(), 1);
        QCOMPARE(launch.summary->pendingText(), u"1 entry pending sync"_s);
        QCOMPARE(launch.summary->showsAmounts(), showsAmounts);
        QCOMPARE(launch.todayText(), u"01:00"_s);

        launch.summary->retryPendingSync();
        QTRY_COMPARE_WITH_TIMEOUT(launch.summary->pendingCount(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            launch.timer.engine->serverTotalsRefreshedAt() > TimerEngine::distantPast(), 10000);
        QCOMPARE(launch.timer.engine->serverTodayTotal(), 3600.0);

        // Without the local copy, only the server's figure can still show the hour.
        launch.timer.context().remove(entry);
        launch.timer.context().save(u"test forget"_s);
        QCOMPARE(launch.todayText(), todayFromServerOnly);
    }
};

QTEST_MAIN(TestSummaryBackend)
#include "tst_summarybackend.moc"
