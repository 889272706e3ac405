// Activity rules both ways and sessions up, against the local backend: what reaches the server
// with raw activity kept local or not, field-by-field merges between two devices, deletes that
// stay deleted, paging past 1 000 rules, the procedure's refusals, batches and the repeat guard,
// weekly totals, and failures that never log a row.
#include "ActivitySyncDevice.h"

#include "models/SyncTombstone.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"

#include <QJsonArray>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

QStringList syncLog;

void keepSyncLines(QtMsgType, const QMessageLogContext &, const QString &message)
{
    syncLog << message;
}

using Device = ActivitySyncDevice;

} // namespace

class ActivitySyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<LocalBackendFixture>();
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_annId = QUuid::fromString(LocalBackendFixture::userId(m_ann));
        m_workspaceId = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
    }

    void rulesLeaveOnlyWhenRawActivityIsShared()
    {
        Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        ActivityCategory *category = a.f.addCategory(u"Client work"_s);
        ActivityRule *rule
            = a.f.addRule(ActivityRuleMatchKind::Domain, u" Example.COM "_s, {.category = category});
        a.syncRules();
        QVERIFY(rule->needsSync());
        QVERIFY(serverRule(rule->id()).isEmpty());

        a.share(true);
        a.syncRules();
        QVERIFY(!rule->needsSync());
        const QJsonObject row = serverRule(rule->id());
        QCOMPARE(row.value(u"pattern"_s).toString(), u"example.com"_s);
        QVERIFY(!row.contains(u"category_id"_s));
        QCOMPARE(a.rules->lastErrorMessage(), QString());

        // The other computer receives it, without the category, which stays local.
        Device b(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        b.syncRules();
        QVERIFY(b.rule(rule->id()));
        QVERIFY(!b.rule(rule->id())->category());
        QCOMPARE(rule->category(), category);
        cleanRules();
    }

    // A computer relaunched with its clock 501 s behind the server's, which has not heard from the
    // server since: its first upload of each kind is dated on the server's clock, or an earlier
    // change made elsewhere would beat the one made here.
    void firstUploadAfterALaunchIsDatedOnTheServersClock_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("rule") << u"activity_rules"_s;
        QTest::newRow("session") << u"activity_sessions"_s;
    }
    void firstUploadAfterALaunchIsDatedOnTheServersClock()
    {
        QFETCH(QString, table);
        Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        a.share(true);
        const QDateTime serverNow = QDateTime::currentDateTimeUtc();
        a.f.clock.setNow(serverNow.addSecs(-501));
        QUuid id;
        if (table == u"activity_rules"_s) {
            ActivityRule *rule = a.f.addRule(ActivityRuleMatchKind::Domain, u"launch.example"_s);
            rule->setUpdatedAt(a.f.clock.now().addSecs(-60));
            rule->setNeedsSync(true);
            a.f.context().save(u"rule editor"_s);
            id = rule->id();
            awaitBlocking(a.rules->pushPending());
        } else {
            ActivitySession *session = a.addSession(600, 300);
            session->setUpdatedAt(a.f.clock.now().addSecs(-60));
            a.f.context().save(u"capture"_s);
            id = session->id();
            awaitBlocking(a.sessions->syncSession(id, m_annId, m_workspaceId));
        }

        const QJsonArray rows
            = m_backend
                  ->get(u"/rest/v1/"_s + table + u"?select=*&id=eq."_s + UuidText::lower(id),
                      LocalBackendFixture::accessToken(m_ann))
                  .array();
        QCOMPARE(rows.size(), 1);
        const std::optional<QDateTime> changedAt = Iso8601::parse(rows.first()[u"changed_at"_s].toString());
        QVERIFY(changedAt);
        QVERIFY2(qAbs(changedAt->secsTo(serverNow.addSecs(-60))) <= 2,
            qPrintable(Iso8601::withMilliseconds(*changedAt)));
        cleanRules();
    }

    void twoDevicesMergeFieldByFieldAndDeletesStay()
    {
        Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        Device b(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        a.share(true);
        b.share(true);
        ActivityRule *rule = a.f.addRule(ActivityRuleMatchKind::WindowTitle, u"report"_s);
        a.syncRules();
        b.syncRules();
        ActivityRule *copy = b.rule(rule->id());
        QVERIFY(copy);

        // One computer turns the rule off, the other teaches it a kind of work: both stay.
        rule->setEnabled(false);
        rule->setUpdatedAt(a.f.clock.now());
        rule->setNeedsSync(true);
        copy->setLearnedWorkTypeRaw(u"writing"_s);
        copy->setUpdatedAt(b.f.clock.now());
        copy->setNeedsSync(true);
        a.syncRules();
        b.syncRules();
        a.syncRules();
        QCOMPARE(rule->learnedWorkTypeRaw(), u"writing"_s);
        QVERIFY(!rule->isEnabled());
        QVERIFY(!copy->isEnabled());
        QCOMPARE(serverRule(rule->id()).value(u"is_enabled"_s), QJsonValue(false));

        // A delete is a tombstone until the server confirms it; a pending edit elsewhere does not revive it.
        const QUuid id = rule->id();
        awaitBlocking(a.rules->deleteRule(id));
        QVERIFY(serverRule(id).isEmpty());
        QVERIFY(a.f.context().find<SyncTombstone>(id)->confirmedAt());
        copy->setPattern(u"weekly report"_s);
        copy->setNeedsSync(true);
        b.syncRules();
        QVERIFY(!b.rule(id));
        QVERIFY(serverRule(id).isEmpty());
        a.syncRules();
        QVERIFY(!a.rule(id));
    }

    void theLaterOfTwoRuleEditsWinsWhoeverIsBackFirst_data()
    {
        QTest::addColumn<qint64>("deviceAheadSecs");
        QTest::addColumn<bool>("laterFirst");
        QTest::newRow("computers 10 min behind, the earlier edit back first") << qint64(-600) << false;
        QTest::newRow("computers 10 min behind, the later edit back first") << qint64(-600) << true;
        QTest::newRow("computers 10 min ahead, the earlier edit back first") << qint64(600) << false;
        QTest::newRow("computers 10 min ahead, the later edit back first") << qint64(600) << true;
    }
    void theLaterOfTwoRuleEditsWinsWhoeverIsBackFirst()
    {
        // Both computers change the pattern offline, the desk ten seconds after the laptop. The desk's
        // pattern ends on both and on the server; the server alone dates when the rule was made.
        QFETCH(qint64, deviceAheadSecs);
        QFETCH(bool, laterFirst);
        cleanRules();
        Device laptop(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        Device desk(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        const QDateTime deviceNow = QDateTime::currentDateTimeUtc().addSecs(deviceAheadSecs);
        for (Device *d : {&laptop, &desk}) {
            d->share(true);
            d->f.clock.setNow(deviceNow);
        }
        ActivityRule *rule = laptop.f.addRule(ActivityRuleMatchKind::WindowTitle, u"report"_s,
            {.createdAt = deviceNow.addSecs(-120), .updatedAt = deviceNow.addSecs(-120)});
        laptop.syncRules();
        desk.syncRules();
        ActivityRule *copy = desk.rule(rule->id());
        QVERIFY(copy);
        const QDateTime created = QDateTime::fromString(
            serverRule(rule->id()).value(u"created_at"_s).toString(), Qt::ISODateWithMs);
        QVERIFY(qAbs(created.secsTo(QDateTime::currentDateTimeUtc())) < 60);

        rule->setPattern(u"weekly report"_s);
        rule->setUpdatedAt(deviceNow.addSecs(-20));
        rule->setNeedsSync(true);
        copy->setPattern(u"monthly report"_s);
        copy->setUpdatedAt(deviceNow.addSecs(-10));
        copy->setNeedsSync(true);
        Device &first = laterFirst ? desk : laptop;
        Device &second = laterFirst ? laptop : desk;
        first.syncRules();
        second.syncRules();
        first.syncRules();
        second.syncRules();
        QCOMPARE(serverRule(rule->id()).value(u"pattern"_s).toString(), u"monthly report"_s);
        QCOMPARE(rule->pattern(), u"monthly report"_s);
        QCOMPARE(copy->pattern(), u"monthly report"_s);
        QVERIFY(!rule->needsSync() && !copy->needsSync());
        cleanRules();
    }

    void eachFieldKeepsItsOwnLaterChange_data()
    {
        QTest::addColumn<bool>("onASession");
        QTest::addColumn<bool>("laptopFirst");
        QTest::newRow("rule, laptop back first") << false << true;
        QTest::newRow("rule, desk back first") << false << false;
        QTest::newRow("session, laptop back first") << true << true;
        QTest::newRow("session, desk back first") << true << false;
    }
    void eachFieldKeepsItsOwnLaterChange()
    {
        // The laptop changes the rule's pattern (the session's title) three minutes ago, the desk two
        // minutes ago, and the laptop the note (the review) a minute ago. The desk's later pattern and
        // the laptop's later note both stand: the laptop's latest edit does not date its older one.
        QFETCH(bool, onASession);
        QFETCH(bool, laptopFirst);
        cleanRules();
        Device laptop(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        Device desk(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (Device *d : {&laptop, &desk}) {
            d->share(true);
            d->f.clock.setNow(now);
        }
        QUuid id;
        if (onASession) {
            // Captured ten minutes ago.
            laptop.f.clock.setNow(now.addSecs(-600));
            id = laptop.addSession(600, 300)->id();
            laptop.f.clock.setNow(now);
            laptop.syncSessions();
            desk.syncSessions();
        } else {
            id = laptop.f
                     .addRule(ActivityRuleMatchKind::WindowTitle, u"report"_s,
                         {.createdAt = now.addSecs(-600), .updatedAt = now.addSecs(-600)})
                     ->id();
            laptop.syncRules();
            desk.syncRules();
        }
        const auto edit = [&](Device &on, qint64 agoSeconds, const QString &value, bool other) {
            const QDateTime at = on.f.clock.now().addSecs(-agoSeconds);
            if (onASession) {
                ActivitySession *session = on.session(id);
                if (other)
                    session->setReviewStateRaw(value);
                else
                    session->setWindowTitle(value);
                session->setUpdatedAt(at);
            } else {
                ActivityRule *rule = on.rule(id);
                if (other)
                    rule->setNote(value);
                else
                    rule->setPattern(value);
                rule->setUpdatedAt(at);
                rule->setNeedsSync(true);
            }
            on.f.context().save(u"edit"_s);
        };
        QVERIFY(onASession ? desk.session(id) != nullptr : desk.rule(id) != nullptr);
        edit(laptop, 180, u"weekly report"_s, false);
        edit(desk, 120, u"monthly report"_s, false);
        edit(laptop, 60, u"accepted"_s, true);

        Device &first = laptopFirst ? laptop : desk;
        Device &second = laptopFirst ? desk : laptop;
        for (Device *d : {&first, &second, &first}) {
            if (onASession)
                d->syncSessions();
            else
                d->syncRules();
        }
        if (onASession) {
            QCOMPARE(sessionRow(id).value(u"window_title"_s).toString(), u"monthly report"_s);
            QCOMPARE(sessionRow(id).value(u"review_state"_s).toString(), u"accepted"_s);
            for (Device *d : {&laptop, &desk}) {
                QCOMPARE(d->session(id)->windowTitle(), std::optional(u"monthly report"_s));
                QCOMPARE(d->session(id)->reviewStateRaw(), u"accepted"_s);
                QVERIFY(!d->session(id)->needsSync());
            }
        } else {
            QCOMPARE(serverRule(id).value(u"pattern"_s).toString(), u"monthly report"_s);
            QCOMPARE(serverRule(id).value(u"note"_s).toString(), u"accepted"_s);
            for (Device *d : {&laptop, &desk}) {
                QCOMPARE(d->rule(id)->pattern(), u"monthly report"_s);
                QCOMPARE(d->rule(id)->note(), std::optional(u"accepted"_s));
                QVERIFY(!d->rule(id)->needsSync());
            }
        }
        cleanRules();
        m_backend->send("DELETE", u"/rest/v1/activity_sessions?user_id=eq."_s + UuidText::lower(m_annId), {},
            {}, LocalBackendFixture::accessToken(m_ann));
    }

    void manyRulesArePushedAndPulledInPages()
    {
        Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        a.share(true);
        for (int i = 0; i < 1500; ++i) {
            a.f.context().insert(ActivityRule::make({.userId = m_annId,
                .workspaceId = m_workspaceId,
                .matchKind = ActivityRuleMatchKind::Domain,
                .pattern = u"site%1.example"_s.arg(i)}));
        }
        a.f.context().save(u"test rules"_s);
        a.syncRules();
        QCOMPARE(a.rules->lastErrorMessage(), QString());
        Device b(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        b.syncRules();
        QCOMPARE(b.f.context().fetchCount<ActivityRule>(), 1500);
        cleanRules();
    }

    void theProcedureRefusesOtherPeoplesRules()
    {
        const QJsonObject bob = m_backend->signUp(u"bob@example.com"_s);
        const QString bobToken = LocalBackendFixture::accessToken(bob);
        const QString annToken = LocalBackendFixture::accessToken(m_ann);
        const QString ruleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto call = [&](const QString &token, const QJsonArray &rules) {
            return m_backend->post(
                u"/rest/v1/rpc/upsert_activity_rules"_s, QJsonObject {{u"p_rules"_s, rules}}, token);
        };
        const auto ruleOf = [&](const QString &userId, const QString &id) {
            return QJsonObject {{u"id"_s, id}, {u"user_id"_s, userId},
                {u"workspace_id"_s, UuidText::lower(m_workspaceId)}, {u"match_kind"_s, u"domain"_s},
                {u"pattern"_s, u"example.com"_s}, {u"note"_s, u"kept"_s}};
        };
        const QString annId = UuidText::lower(m_annId);
        const QString bobId = LocalBackendFixture::userId(bob);
        QCOMPARE(call(annToken, {ruleOf(annId, ruleId)}).status, 200);
        QCOMPARE(call(bobToken, {ruleOf(bobId, ruleId)}).object().value(u"code"_s).toString(), u"42501"_s);
        QCOMPARE(call(bobToken, {ruleOf(annId, QUuid::createUuid().toString(QUuid::WithoutBraces))})
                     .object()
                     .value(u"code"_s)
                     .toString(),
            u"42501"_s);
        // Bob is in no workspace of Ann's: his own rule cannot name hers.
        QVERIFY(call(bobToken, {ruleOf(bobId, QUuid::createUuid().toString(QUuid::WithoutBraces))}).status
            >= 400);
        QJsonArray tooMany;
        for (int i = 0; i < 1001; ++i)
            tooMany.append(ruleOf(annId, QUuid::createUuid().toString(QUuid::WithoutBraces)));
        QCOMPARE(call(annToken, tooMany).status, 400);

        // A key left out stores null; a rule written over a changed row is answered, not written.
        const QString stamp = serverRule(QUuid::fromString(ruleId)).value(u"updated_at"_s).toString();
        QJsonObject without = ruleOf(annId, ruleId);
        without.remove(u"note"_s);
        without.insert(u"base_updated_at"_s, stamp);
        const QJsonArray answer = call(annToken, {without}).array();
        QVERIFY(answer.first().toObject().value(u"note"_s).isNull());
        without.insert(u"pattern"_s, u"stale.example"_s);
        QCOMPARE(call(annToken, {without}).array().first().toObject().value(u"pattern"_s).toString(),
            u"example.com"_s);
        cleanRules();
    }

    void sessionsGoUpInBatchesOnlyWhenShared()
    {
        // Bob already holds a session under the id Ann's 151st session has: that one is refused, the
        // others go.
        const QJsonObject bob = m_backend->signUp(u"bob.sessions@example.com"_s);
        const QString bobToken = LocalBackendFixture::accessToken(bob);
        const QString bobWorkspace = m_backend->createWorkspace(bob, u"Bob's"_s);
        const QUuid taken = QUuid::createUuid();
        QCOMPARE(
            m_backend
                ->post(u"/rest/v1/activity_sessions"_s,
                    QJsonObject {{u"id"_s, UuidText::lower(taken)},
                        {u"user_id"_s, LocalBackendFixture::userId(bob)}, {u"workspace_id"_s, bobWorkspace},
                        {u"started_at"_s, u"2026-03-04T08:00:00.000"_s}, {u"app_name"_s, u"A"_s},
                        {u"bundle_identifier"_s, u"a"_s}},
                    bobToken)
                .status,
            201);

        Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        const QDateTime start = a.f.clock.now().addSecs(-3600);
        for (int i = 0; i < 250; ++i) {
            a.f.context().insert(ActivitySession::make({.id = i == 150 ? taken : QUuid::createUuid(),
                .userId = m_annId,
                .workspaceId = m_workspaceId,
                .startedAt = start.addSecs(i),
                .endedAt = start.addSecs(i + 1),
                .appName = u"App"_s,
                .bundleIdentifier = u"org.app"_s,
                .createdAt = start,
                .updatedAt = start.addSecs(i)}));
        }
        a.f.context().save(u"test sessions"_s);
        awaitBlocking(a.sessions->sync(m_annId, m_workspaceId));
        QCOMPARE(sessionCount(), 0);
        QCOMPARE(a.sessions->pendingCount(m_annId, m_workspaceId), 0);

        a.share(true);
        QCOMPARE(a.sessions->pendingCount(m_annId, m_workspaceId), 250);
        QMap<QString, QString> reported;
        a.sessions->setErrorReporter(
            [&reported](const QString &, const QMap<QString, QString> &tags) { reported = tags; });
        awaitBlocking(a.sessions->sync(m_annId, m_workspaceId));
        QCOMPARE(sessionCount(), 249);
        QCOMPARE(reported.value(u"operation"_s), u"batch_upsert"_s);
        QCOMPARE(reported.value(u"batch_size"_s), u"1"_s);
        QCOMPARE(a.sessions->pendingCount(m_annId, m_workspaceId), 1);
        QVERIFY(a.session(taken)->needsSync());

        // Once Bob's row is gone the next upload sends the one left.
        reported.clear();
        m_backend->send(
            "DELETE", u"/rest/v1/activity_sessions?id=eq."_s + UuidText::lower(taken), {}, {}, bobToken);
        a.syncSessions();
        QCOMPARE(sessionCount(), 250);
        QVERIFY(reported.isEmpty());
        QCOMPARE(a.sessions->pendingCount(m_annId, m_workspaceId), 0);

        // Within 5 s of a completed upload the same identity does nothing.
        ActivitySession *late = a.f.sessions().front();
        late->setReviewStateRaw(u"ignored"_s);
        a.f.context().save(u"test"_s);
        a.f.clock.advance(3000);
        awaitBlocking(a.sessions->sync(m_annId, m_workspaceId));
        QCOMPARE(sessionRow(late->id()).value(u"review_state"_s).toString(), u"unreviewed"_s);
        a.f.clock.advance(3000);
        awaitBlocking(a.sessions->sync(m_annId, m_workspaceId));
        QCOMPARE(sessionRow(late->id()).value(u"review_state"_s).toString(), u"ignored"_s);
        QVERIFY(!late->needsSync());
    }

    void weeklyTotalsOnlyWhileShared()
    {
        Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
        a.share(true, false);
        const QDateTime now = a.f.clock.now();
        ActivityCategory *category = a.f.addCategory(u"Client work"_s);
        auto add = [&](int seconds, ActivityCategory *in, const QString &state) {
            ActivitySession *s = a.f.context().insert(ActivitySession::make({.userId = m_annId,
                .workspaceId = m_workspaceId,
                .startedAt = now.addSecs(-seconds),
                .endedAt = now,
                .appName = u"App"_s,
                .bundleIdentifier = u"org.app"_s,
                .workType = ActivityWorkType::Design,
                .createdAt = now,
                .updatedAt = now,
                .category = in}));
            s->setReviewStateRaw(state);
        };
        add(600, category, u"accepted"_s);
        add(300, nullptr, u"unreviewed"_s);
        add(900, nullptr, u"ignored"_s);
        a.f.context().save(u"test"_s);
        awaitBlocking(a.sessions->sync(m_annId, m_workspaceId));
        QCOMPARE(summaryRows().size(), 0);

        a.share(true, true);
        a.f.clock.advance(6000);
        awaitBlocking(a.sessions->sync(m_annId, m_workspaceId));
        const QJsonArray rows = summaryRows();
        QCOMPARE(rows.size(), 2);
        double seconds = 0;
        for (const QJsonValue &row : rows)
            seconds += row.toObject().value(u"duration_seconds"_s).toDouble();
        QCOMPARE(seconds, 900.0);
        QCOMPARE(a.f.context().fetchCount<ActivityCategorySummary>(), 2);
    }

    void failuresNeverLogTheFailingRow()
    {
        syncLog.clear();
        QLoggingCategory::setFilterRules(u"*.info=true"_s);
        const QtMessageHandler previous = qInstallMessageHandler(keepSyncLines);
        {
            Device a(*m_backend, m_annId, m_workspaceId, u"ann@example.com"_s);
            a.share(true);
            const QUuid elsewhere = QUuid::createUuid();
            ActivitySession *s = a.f.context().insert(ActivitySession::make({.userId = m_annId,
                .workspaceId = m_workspaceId,
                .startedAt = a.f.clock.now(),
                .appName = u"MARKER-app"_s,
                .bundleIdentifier = u"org.marker"_s,
                .windowTitle = u"MARKER-title"_s,
                .domain = u"marker.example"_s,
                .createdAt = a.f.clock.now(),
                .updatedAt = a.f.clock.now()}));
            s->setWorkspaceId(elsewhere);
            a.f.context().save(u"test"_s);
            QString reported;
            a.sessions->setErrorReporter(
                [&reported](const QString &error, const QMap<QString, QString> &) { reported = error; });
            awaitBlocking(a.sessions->syncSession(s->id(), m_annId, elsewhere));
            QVERIFY(!reported.isEmpty());
            QVERIFY(!reported.contains(u"MARKER"_s, Qt::CaseInsensitive));
            a.f.addRule(ActivityRuleMatchKind::Domain, u"marker-pattern"_s, {.workspaceId = elsewhere});
            a.rules->setSessionScope(SessionScope(m_annId, elsewhere));
            a.syncRules();
        }
        qInstallMessageHandler(previous);
        QVERIFY2(syncLog.filter(u"marker"_s, Qt::CaseInsensitive).isEmpty(), qPrintable(syncLog.join(u'\n')));
        QVERIFY(!syncLog.filter(u"failed"_s).isEmpty());
    }

private:
    QJsonObject serverRule(const QUuid &id)
    {
        const QJsonArray rows = m_backend
                                    ->get(u"/rest/v1/activity_rules?select=*&id=eq."_s + UuidText::lower(id),
                                        LocalBackendFixture::accessToken(m_ann))
                                    .array();
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }
    QJsonObject sessionRow(const QUuid &id)
    {
        const QJsonArray rows
            = m_backend
                  ->get(u"/rest/v1/activity_sessions?select=*&id=eq."_s + UuidText::lower(id),
                      LocalBackendFixture::accessToken(m_ann))
                  .array();
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }
    int sessionCount()
    {
        return int(
            m_backend->get(u"/rest/v1/activity_sessions?select=id"_s, LocalBackendFixture::accessToken(m_ann))
                .array()
                .size());
    }
    QJsonArray summaryRows()
    {
        return m_backend
            ->get(u"/rest/v1/activity_category_summaries?select=*"_s, LocalBackendFixture::accessToken(m_ann))
            .array();
    }
    void cleanRules()
    {
        m_backend->send("DELETE", u"/rest/v1/activity_rules?user_id=eq."_s + UuidText::lower(m_annId), {}, {},
            LocalBackendFixture::accessToken(m_ann));
    }

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QUuid m_annId;
    QUuid m_workspaceId;
};

QTEST_GUILESS_MAIN(ActivitySyncTest)
#include "tst_activitysync.moc"
