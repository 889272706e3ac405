#include "SummaryFixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

// The summary strip against the local backend: the server's totals for an owner and a member,
// and Retry, which uploads what waits and so clears the bar.
class TestSummaryBackend : public QObject {
    Q_OBJECT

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

        SummaryLaunch launch(role);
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

    // The strip lives in the closed popover too: hidden, a save neither computes nor announces
    // anything; showing it brings the figures up to date at once.
    void aHiddenStripWaitsUntilItShows()
    {
        SummaryLaunch launch(u"owner"_s);
        QSignalSpy changes(launch.summary.get(), &SummaryModel::changed);
        launch.addPendingHour();
        QCOMPARE(changes.count(), 0);
        launch.summary->appeared();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(launch.todayText(), u"01:00"_s);
        launch.addPendingHour();
        QCOMPARE(changes.count(), 2);
        launch.summary->disappeared();
    }
};

QTEST_MAIN(TestSummaryBackend)
#include "tst_summarybackend.moc"
