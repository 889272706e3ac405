// Captured sessions between a person's computers and the server, through the session sync against the
// local backend: dated by the server, sent whatever the computer's clock did, pulled to the other
// computer, merged field by field so an older change never overwrites a later one, and each computer's
// share of each week's totals added up on the server.
#include "ActivitySyncDevice.h"

#include "localbackend/ServerClock.h"
#include "models/ActivityCategorySummary.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

class ActivitySessionSyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<LocalBackendFixture>();
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_annId = QUuid::fromString(LocalBackendFixture::userId(m_ann));
        m_workspaceId = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
    }
    void init()
    {
        for (const QString &table : {u"activity_sessions"_s, u"activity_category_summaries"_s})
            m_backend->send("DELETE", u"/rest/v1/"_s + table + u"?user_id=eq."_s + UuidText::lower(m_annId),
                {}, {}, token());
    }
    void cleanup() { localbackend::ServerClock::setOffsetMs(0); }

    void sessionsAreDatedByTheServer()
    {
        // This computer's clock says March; the server's says otherwise.
        auto laptop = device();
        const ActivitySession *session = laptop->addSession(600, 300);
        laptop->syncSessions();
        const QJsonObject row = sessionRow(session->id());
        for (const QString &stamp : {u"created_at"_s, u"updated_at"_s}) {
            const std::optional<QDateTime> at = Iso8601::parse(row.value(stamp).toString());
            QVERIFY2(at && std::abs(at->secsTo(QDateTime::currentDateTimeUtc())) < 600, qPrintable(stamp));
        }
        QVERIFY(!session->needsSync());
    }

    // A value a session lacks is left out of its row: one batch holds rows of different columns,
    // which the server takes only apart.
    void sessionsOfDifferentColumnsGoInOneSync()
    {
        auto laptop = device();
        ActivitySession *titled = laptop->addSession(900, 300);
        titled->setWindowTitle(u"Budget.xlsx"_s);
        laptop->f.context().save(u"title"_s);
        const ActivitySession *plain = laptop->addSession(600, 300);
        laptop->syncSessions();
        QCOMPARE(sessionRow(titled->id()).value(u"window_title"_s).toString(), u"Budget.xlsx"_s);
        QVERIFY(!sessionRow(plain->id()).isEmpty());
        QCOMPARE(laptop->sessions->pendingCount(m_annId, m_workspaceId), 0);
    }

    // The clock ran ten minutes ahead at one upload and was put right before the next session.
    void sessionMadeAfterTheClockWentBackIsSent()
    {
        auto laptop = device();
        const QDateTime right = laptop->f.clock.now();
        laptop->f.clock.setNow(right.addSecs(600));
        laptop->addSession(600, 300);
        laptop->syncSessions();
        laptop->f.clock.setNow(right);
        const ActivitySession *later = laptop->addSession(60, 30);
        laptop->syncSessions();
        QVERIFY(!sessionRow(later->id()).isEmpty());
        QCOMPARE(laptop->sessions->pendingCount(m_annId, m_workspaceId), 0);
    }

    void sessionsTravelBetweenComputers()
    {
        auto laptop = device();
        auto desk = device();
        const QUuid id = laptop->addSession(600, 300)->id();
        laptop->syncSessions();
        desk->syncSessions();
        ActivitySession *there = desk->session(id);
        QVERIFY(there);
        QVERIFY(!there->needsSync());
        QCOMPARE(there->appName(), u"App"_s);
        QVERIFY(!desk->sessions->capturedHere(*there));
        QVERIFY(laptop->sessions->capturedHere(*laptop->session(id)));

        there->setReviewStateRaw(u"accepted"_s);
        there->setUpdatedAt(desk->f.clock.now());
        desk->f.context().save(u"review"_s);
        QCOMPARE(desk->sessions->pendingCount(m_annId, m_workspaceId), 1);
        desk->syncSessions();
        QCOMPARE(sessionRow(id).value(u"review_state"_s).toString(), u"accepted"_s);
        laptop->syncSessions();
        QCOMPARE(laptop->session(id)->reviewStateRaw(), u"accepted"_s);
        QVERIFY(!laptop->session(id)->needsSync());
    }

    // The mark of what was pulled lives in the settings, which outlive a store broken or restored from
    // a backup: a store without the sessions the mark names reads them all again.
    void aStoreThatLostItsSessionsReadsThemAgain()
    {
        auto laptop = device();
        auto desk = device();
        const QUuid first = laptop->addSession(900, 300)->id();
        laptop->syncSessions();
        desk->syncSessions();
        QVERIFY(desk->session(first));
        // Later than the pull's overlap: once the desk pulled the second, only a read from the start
        // finds the first.
        laptop->f.clock.advance(2 * ActivitySessionSyncService::pullOverlapMs);
        desk->f.clock.advance(2 * ActivitySessionSyncService::pullOverlapMs);
        localbackend::ServerClock::setOffsetMs(
            localbackend::ServerClock::offsetMs() + 2 * ActivitySessionSyncService::pullOverlapMs);
        const QUuid second = laptop->addSession(600, 300)->id();
        laptop->syncSessions();
        desk->syncSessions();
        desk->f.context().removeAll<ActivitySession>([](const ActivitySession &) { return true; });
        desk->f.context().save(u"a fresh store"_s);
        desk->syncSessions();
        QVERIFY(desk->session(first));
        QVERIFY(desk->session(second));
    }

    // Both computers review one session before either sends it; the later review stays everywhere,
    // though the laptop sends first. The desk's review is dated a minute apart from the laptop's send, so
    // which came later does not hang on how finely a device knows the server's time.
    void theLaterReviewStays_data()
    {
        QTest::addColumn<qint64>("deskReviewsAtMs");
        QTest::addColumn<QString>("later");
        QTest::addRow("desk reviewed first") << qint64(-60'000) << u"ignored"_s;
        QTest::addRow("desk reviewed later") << qint64(60'000) << u"accepted"_s;
    }
    void theLaterReviewStays()
    {
        QFETCH(qint64, deskReviewsAtMs);
        QFETCH(QString, later);
        auto laptop = device();
        auto desk = device();
        const QUuid id = laptop->addSession(600, 300)->id();
        laptop->syncSessions();
        desk->syncSessions();

        const auto review = [id](Device &on, const QString &state, qint64 atMs) {
            const QDateTime now = on.f.clock.now();
            on.f.clock.setNow(now.addMSecs(atMs));
            ActivitySession *session = on.session(id);
            session->setReviewStateRaw(state);
            session->setUpdatedAt(on.f.clock.now());
            on.f.context().save(u"review"_s);
            on.f.clock.setNow(now);
        };
        review(*laptop, u"ignored"_s, 0);
        laptop->syncSessions();
        review(*desk, u"accepted"_s, deskReviewsAtMs);
        desk->syncSessions();
        laptop->syncSessions();

        QCOMPARE(sessionRow(id).value(u"review_state"_s).toString(), later);
        QCOMPARE(desk->session(id)->reviewStateRaw(), later);
        QCOMPARE(laptop->session(id)->reviewStateRaw(), later);
        QVERIFY(!desk->session(id)->needsSync() && !laptop->session(id)->needsSync());
    }

    void twoComputersWeeksAddUp()
    {
        auto laptop = device(true);
        auto desk = device(true);
        ActivitySession *onLaptop = laptop->addSession(3600, 600);
        desk->addSession(3600, 300);
        laptop->syncSessions();
        desk->syncSessions();
        laptop->syncSessions();
        QCOMPARE(weekSeconds(u"design"_s), 900.0);
        const auto mirrored = laptop->f.context().fetch<ActivityCategorySummary>();
        QCOMPARE(mirrored.size(), size_t(1));
        QCOMPARE(mirrored.front()->durationSeconds(), 900.0);

        // The laptop's time moves to another kind of work: its share of design goes with it.
        onLaptop->setWorkTypeRaw(rawValue(ActivityWorkType::Review));
        laptop->f.context().save(u"review"_s);
        laptop->syncSessions();
        QCOMPARE(weekSeconds(u"design"_s), 300.0);
        QCOMPARE(weekSeconds(u"review"_s), 600.0);
    }

    // A fresh store holds none of the totals it sent, only the sessions it pulls back: when the week's
    // one session comes back ignored on the other computer, the share it sent leaves the server all the
    // same.
    void aFreshStoreTakesBackTheShareItSentBefore()
    {
        auto laptop = device(true);
        auto desk = device(true);
        const QUuid id = laptop->addSession(3600, 600)->id();
        laptop->syncSessions();
        QCOMPARE(weekSeconds(u"design"_s), 600.0);
        QVERIFY(ignoreThere(*desk, id));

        ModelContext &store = laptop->f.context();
        store.removeAll<ActivitySession>([](const ActivitySession &) { return true; });
        store.removeAll<ActivityCategorySummary>([](const ActivityCategorySummary &) { return true; });
        store.save(u"a fresh store"_s);
        laptop->syncSessions();
        QVERIFY(laptop->session(id));
        QCOMPARE(laptop->session(id)->reviewStateRaw(), u"ignored"_s);
        QCOMPARE(weekSeconds(u"design"_s), 0.0);
    }

    // Sunday 23:50 to Monday 00:20 on this computer's clock: the session counts in the week it began
    // in, though the week had turned when it closed and went. That week's share moves again when the
    // other computer ignores one of its sessions after the turn.
    void aSessionClosedAfterTheWeekTurnedCountsInItsWeek()
    {
        auto laptop = device(true);
        auto desk = device(true);
        const QDateTime sunday(QDate(2026, 3, 8), QTime(23, 0));
        const QDateTime lastWeek = QDateTime(QDate(2026, 3, 2), QTime(0, 0)).toUTC();
        const QDateTime thisWeek = QDateTime(QDate(2026, 3, 9), QTime(0, 0)).toUTC();
        laptop->f.clock.setNow(sunday.toUTC());
        desk->f.clock.setNow(sunday.toUTC());
        const QUuid early = laptop->addSession(1800, 600)->id();
        laptop->syncSessions();
        QCOMPARE(weekSeconds(u"design"_s, lastWeek), 600.0);

        laptop->f.clock.setNow(sunday.addSecs(90 * 60).toUTC());
        laptop->addSession(40 * 60, 30 * 60);
        laptop->addSession(10 * 60, 5 * 60);
        laptop->syncSessions();
        QCOMPARE(weekSeconds(u"design"_s, lastWeek), 2400.0);
        QCOMPARE(weekSeconds(u"design"_s, thisWeek), 300.0);
        QCOMPARE(laptop->sessions->pendingCount(m_annId, m_workspaceId), 0);

        desk->f.clock.setNow(sunday.addSecs(100 * 60).toUTC());
        QVERIFY(ignoreThere(*desk, early));
        laptop->f.clock.setNow(sunday.addSecs(110 * 60).toUTC());
        laptop->syncSessions();
        QCOMPARE(weekSeconds(u"design"_s, lastWeek), 1800.0);
        QCOMPARE(weekSeconds(u"design"_s, thisWeek), 300.0);
    }

private:
    using Device = ActivitySyncDevice;

    std::unique_ptr<Device> device(bool shareTotals = false)
    {
        auto made = std::make_unique<Device>(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        made->share(true, shareTotals);
        return made;
    }
    /// The other computer pulls the session, ignores it and sends the review; false when it never came.
    static bool ignoreThere(Device &other, const QUuid &id)
    {
        other.syncSessions();
        ActivitySession *session = other.session(id);
        if (!session)
            return false;
        session->setReviewStateRaw(rawValue(ActivitySessionReviewState::Ignored));
        session->setUpdatedAt(other.f.clock.now());
        other.f.context().save(u"ignore"_s);
        other.syncSessions();
        return true;
    }
    QString token() const { return LocalBackendFixture::accessToken(m_ann); }
    QJsonObject sessionRow(const QUuid &id)
    {
        const QJsonArray rows
            = m_backend->get(u"/rest/v1/activity_sessions?select=*&id=eq."_s + UuidText::lower(id), token())
                  .array();
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }
    /// The server's total of the category in the week beginning at `week`; -1 when it holds none.
    double weekSeconds(const QString &key, const QDateTime &week)
    {
        const QJsonArray rows
            = m_backend
                  ->get(u"/rest/v1/activity_category_summaries?select=*&category_key=eq."_s + key, token())
                  .array();
        for (const QJsonValue &row : rows) {
            if (Iso8601::parse(row.toObject().value(u"period_start"_s).toString()) == week)
                return row.toObject().value(u"duration_seconds"_s).toDouble();
        }
        return -1;
    }
    double weekSeconds(const QString &key)
    {
        const QJsonArray rows
            = m_backend
                  ->get(u"/rest/v1/activity_category_summaries?select=*&category_key=eq."_s + key, token())
                  .array();
        return rows.size() == 1 ? rows.first().toObject().value(u"duration_seconds"_s).toDouble() : -1;
    }

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QUuid m_annId;
    QUuid m_workspaceId;
};

QTEST_GUILESS_MAIN(ActivitySessionSyncTest)
#include "tst_activitysessionsync.moc"
