// The Summary screen's check of its period total against the backend's: the banner's rule and
// texts, the fetch for owners and members, outdated and failed fetches, and the repair behind
// "Sync now" and "Retry" against the local backend.
#include "EventLoopWaits.h"
#include "SummarySyncFixture.h"

#include "platform/supabase/SupabaseAuth.h"
#include "reports/views/summary/SyncDriftTexts.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class SummarySyncCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void driftDurationText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::addRow("nothing") << 0.0 << u"0m"_s;
        QTest::addRow("59 s") << 59.0 << u"0m"_s;
        QTest::addRow("59.5 s rounds to a minute") << 59.5 << u"1m"_s;
        QTest::addRow("100 s") << 100.0 << u"1m"_s;
        QTest::addRow("3599 s") << 3599.0 << u"59m"_s;
        QTest::addRow("an hour") << 3600.0 << u"1h 00m"_s;
        QTest::addRow("1h 30m 30s") << 5430.0 << u"1h 30m"_s;
        QTest::addRow("ten hours") << 36000.0 << u"10h 00m"_s;
    }
    void driftDurationText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(SyncDriftTexts::driftDurationText(seconds), expected);
    }

    void bannerRule_data()
    {
        QTest::addColumn<double>("local");
        QTest::addColumn<std::optional<double>>("server");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("canShow");
        QTest::addColumn<bool>("fetching");
        QTest::addColumn<bool>("shows");
        const std::optional<double> hour = 3600.0;
        QTest::addRow("100 s more here") << 3700.0 << hour << false << true << false << true;
        QTest::addRow("100 s while a timer runs") << 3700.0 << hour << true << true << false << false;
        QTest::addRow("301 s while a timer runs") << 3901.0 << hour << true << true << false << true;
        QTest::addRow("exactly 300 s while a timer runs") << 3900.0 << hour << true << true << false << false;
        QTest::addRow("exactly 60 s") << 3660.0 << hour << false << true << false << false;
        QTest::addRow("60.5 s") << 3660.5 << hour << false << true << false << true;
        QTest::addRow("more on the server") << 3000.0 << hour << false << true << false << true;
        QTest::addRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << hour << false << true << false << false;
        QTest::addRow("not settled") << 0.0 << hour << false << false << false << false;
        QTest::addRow("fetching") << 0.0 << hour << false << true << true << false;
        QTest::addRow("no server total")
            << 7200.0 << std::optional<double>() << false << true << false << false;
    }
    void bannerRule()
    {
        QFETCH(double, local);
        QFETCH(std::optional<double>, server);
        QFETCH(bool, running);
        QFETCH(bool, canShow);
        QFETCH(bool, fetching);
        QFETCH(bool, shows);
        QCOMPARE(SyncDriftTexts::showsBanner(canShow, fetching, server, local, running), shows);
    }

    void bannerAndRowTexts()
    {
        QCOMPARE(SyncDriftTexts::bannerTitle(3700, 3600), u"Reports total disagrees with server by 1m"_s);
        QCOMPARE(SyncDriftTexts::bannerTitle(3600, 7300), u"Reports total disagrees with server by 1h 01m"_s);
        QCOMPARE(SyncDriftTexts::bannerDetail(3720, 3480, 0),
            u"Local: 1h 02m · Server: 58m. Try retrying sync."_s);
        QCOMPARE(SyncDriftTexts::bannerDetail(3720, 3480, 1),
            u"1 entry not yet pushed to Supabase. Other devices show the lower number."_s);
        QCOMPARE(SyncDriftTexts::bannerDetail(3720, 3480, 2),
            u"2 entries not yet pushed to Supabase. Other devices show the lower number."_s);
        QCOMPARE(SyncDriftTexts::pendingTitle(1), u"1 entry pending sync"_s);
        QCOMPARE(SyncDriftTexts::pendingTitle(3), u"3 entries pending sync"_s);
        QCOMPARE(SyncDriftTexts::pendingDetail(u"Network error: offline"_s), u"Network error: offline"_s);
        QCOMPARE(SyncDriftTexts::pendingDetail(std::nullopt),
            u"Local time exists that has not reached Supabase yet."_s);
    }

    // Both totals are the signed-in person's own time: an owner's period also holds the team's
    // entries, which the backend's total never counts.
    void totalsCompareOwnTime_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addRow("owner holding a teammate's entry") << SummarySyncFixture::annEmail;
        QTest::addRow("member") << SummarySyncFixture::boEmail;
    }
    void totalsCompareOwnTime()
    {
        QFETCH(QString, email);
        SummarySyncFixture f(email);
        f.trackUploaded(f.day(1), 1);
        const QUuid other = f.userId == f.annId ? f.boId : f.annId;
        TimeEntry *teammate = f.track(f.day(0, 8), 2, other);
        teammate->setNeedsSync(false);
        f.context().save(u"fixture"_s);

        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        const SummarySyncCheck &check = *screen->syncCheck();
        QCOMPARE(check.serverPeriodTotal(), std::optional<double>(3600));
        QCOMPARE(check.localPeriodTotal(), 3600.0);
        QVERIFY(check.canShowBanner());
        QVERIFY(!check.showsBanner());
    }

    void aPendingEntryShowsTheBannerUntilSyncNowUploadsIt()
    {
        SummarySyncFixture f;
        f.trackUploaded(f.day(2), 1);
        TimeEntry *pending = f.track(f.day(1), 2);
        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        SummarySyncCheck &check = *screen->syncCheck();
        QCOMPARE(check.serverPeriodTotal(), std::optional<double>(3600));
        QVERIFY(check.showsBanner());
        QCOMPARE(check.bannerTitle(), u"Reports total disagrees with server by 2h 00m"_s);
        QCOMPARE(check.bannerDetail(),
            u"1 entry not yet pushed to Supabase. Other devices show the lower number."_s);
        QCOMPARE(check.pendingCount(), 1);

        check.repairPeriodDrift();
        QVERIFY(check.isRepairing());
        // A second press while the pass runs starts nothing.
        check.repairPeriodDrift();
        QTRY_VERIFY_WITH_TIMEOUT(!check.isRepairing(), 10000);
        QVERIFY(!pending->needsSync());
        QVERIFY(f.serverRow(pending->id()));
        QTRY_COMPARE_WITH_TIMEOUT(check.serverPeriodTotal(), std::optional<double>(3 * 3600), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(check.canShowBanner(), 5000);
        QVERIFY(!check.showsBanner());
        QCOMPARE(check.pendingCount(), 0);
    }

    void aFetchAnsweredAfterANewerOneChangesNothing()
    {
        SummarySyncFixture f;
        f.trackUploaded(f.day(1), 1);
        // Earlier in March, outside this week.
        f.trackUploaded(f.day(3), 2);
        auto screen = std::make_unique<SummaryWorkspaceModel>(f.services());
        SummarySyncCheck &check = *screen->syncCheck();
        QList<std::optional<double>> seen;
        connect(&check, &SummarySyncCheck::changed, &check, [&] { seen.append(check.serverPeriodTotal()); });
        screen->screenShown();
        // The week's fetch is under way when the month's starts.
        screen->selectPeriod(u"Month"_s);
        QTRY_VERIFY_WITH_TIMEOUT(check.canShowBanner(), 5000);
        QCOMPARE(check.serverPeriodTotal(), std::optional<double>(3 * 3600));
        QVERIFY(!seen.contains(std::optional<double>(3600)));
    }

    void aFailedFetchShowsNothing()
    {
        SummarySyncFixture f;
        f.track(f.day(1), 2);
        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        SummarySyncCheck &check = *screen->syncCheck();
        QVERIFY(check.showsBanner());
        const quint16 port = f.auth.backend().port();
        f.auth.backend().stop();
        check.refreshServerPeriodTotal();
        QVERIFY(!check.showsBanner());
        QTRY_VERIFY_WITH_TIMEOUT(!check.isFetching(), 10000);
        QVERIFY(!check.serverPeriodTotal());
        QVERIFY(!check.showsBanner());
        QVERIFY(f.auth.backend().listen(port));
    }

    // Sync now agrees with the server without writing over a newer row or bringing back a delete.
    void syncNowMergesThePeriodBeforeUploading()
    {
        SummarySyncFixture f;
        TimeEntry *missing = f.track(f.day(2), 1);
        TimeEntry *shortened = f.trackUploaded(f.day(1), 1);
        TimeEntry *deleted = f.trackUploaded(f.day(0, 7), 1);
        const QUuid shortenedId = shortened->id();
        const QUuid deletedId = deleted->id();
        f.otherDeviceWrites(shortenedId, f.day(1), f.day(1, 9.5));
        f.otherDeviceDeletes(deletedId);

        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        SummarySyncCheck &check = *screen->syncCheck();
        check.repairPeriodDrift();
        QTRY_VERIFY_WITH_TIMEOUT(!check.isRepairing(), 10000);

        QVERIFY(f.serverRow(missing->id()));
        TimeEntry *kept = f.context().find<TimeEntry>(shortenedId);
        QVERIFY(kept);
        QCOMPARE(kept->effectiveDuration(), 1800.0);
        QCOMPARE(f.serverRow(shortenedId)->durationSeconds, std::optional<double>(1800));
        QVERIFY(!f.context().find<TimeEntry>(deletedId));
        QVERIFY(!f.serverRow(deletedId));
        QTRY_COMPARE_WITH_TIMEOUT(check.serverPeriodTotal(), std::optional<double>(3600 + 1800), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(check.canShowBanner(), 5000);
        QCOMPARE(check.localPeriodTotal(), 3600.0 + 1800);
        QVERIFY(!check.showsBanner());
    }

    void aFailedUploadEndsThePassAndSyncNowReturns()
    {
        SummarySyncFixture f;
        // Bo's row holds the id Ann's entry has: the backend refuses to take it over.
        const QUuid taken = QUuid::createUuid();
        SupabaseClient bo(f.auth.backend().url(), u"test-anon-key"_s);
        awaitBlocking(bo.auth().signInWithPassword(SummarySyncFixture::boEmail, u"password1"_s));
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(taken, f.boId, f.day(1), f.day(1, 10));
        row.insert(u"p_workspace_id"_s, UuidText::upper(f.studioId));
        TimeEntrySyncTestBackend::upsertRow(bo, row);
        TimeEntry *refused = f.track(f.day(1), 1, std::nullopt, taken);

        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        SummarySyncCheck &check = *screen->syncCheck();
        check.repairPeriodDrift();
        QTRY_VERIFY_WITH_TIMEOUT(!check.isRepairing(), 15000);
        QVERIFY(refused->needsSync());
        QVERIFY(refused->lastSyncError());
        QCOMPARE(check.pendingCount(), 1);
        QVERIFY(check.pendingDetailIsError());
        QCOMPARE(check.pendingDetail(), *refused->lastSyncError());
    }

    void signedOutSyncNowDoesNothing()
    {
        SummarySyncFixture f;
        TimeEntry *pending = f.track(f.day(1), 1);
        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        awaitBlocking(f.auth.controller().signOut());
        SummarySyncCheck &check = *screen->syncCheck();
        check.repairPeriodDrift();
        QVERIFY(!check.isRepairing());
        QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
        QVERIFY(pending->needsSync());
        QVERIFY(!check.showsBanner());
    }

    void retryClearsThePendingRow()
    {
        SummarySyncFixture f;
        f.track(f.day(1), 1);
        const std::unique_ptr<SummaryWorkspaceModel> screen = f.shownScreen();
        QVERIFY(screen);
        SummarySyncCheck &check = *screen->syncCheck();
        QCOMPARE(check.pendingCount(), 1);
        QCOMPARE(check.pendingTitle(), u"1 entry pending sync"_s);
        check.retryPendingSync();
        QTRY_COMPARE_WITH_TIMEOUT(check.pendingCount(), 0, 10000);
        // The retry ends with a new fetch of the period's total.
        QTRY_COMPARE_WITH_TIMEOUT(check.serverPeriodTotal(), std::optional<double>(3600), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(check.canShowBanner(), 5000);
        QVERIFY(!check.showsBanner());
    }
};

QTEST_MAIN(SummarySyncCheckTest)
#include "tst_summarysynccheck.moc"
