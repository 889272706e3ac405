// The local backend sends a workspace's events to its active hooks after the write commits, and
// logs each attempt: a timer started and stopped through the engine, and endpoints that fail.
#include "LoopbackHttpResponder.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/WebhookAttemptLog.h"
#include "localbackend/WebhookDelivery.h"
#include "localbackend/WebhookDeliveryWorker.h"
#include "localbackend/WebhookSender.h"
#include "platform/foundation/UuidText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

using namespace Qt::StringLiterals;

class WebhookDeliveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_ann;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimerFixture> m_f;
    QUuid m_workspace = QUuid::createUuid();
    QUuid m_elsewhere = QUuid::createUuid();

    localbackend::Database &db() { return m_backend->server().backend().database(); }

    QString addHook(
        const QUrl &url, const QStringList &events, bool active = true, const QUuid &workspace = {})
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        db().query(
            u"INSERT INTO webhook_subscriptions (id, workspace_id, url, events, is_active) VALUES (?, ?, ?, ?, ?)"_s,
            {id, UuidText::lower(workspace.isNull() ? m_workspace : workspace), url.toString(),
                QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(events)).toJson(QJsonDocument::Compact)),
                active});
        return id;
    }

    /// status, code, error of each attempt of a hook, oldest first.
    QList<QVariantList> attempts(const QString &hookId)
    {
        return db()
            .query(u"SELECT status, response_status_code, error_message, event FROM webhook_delivery_logs"
                   u" WHERE webhook_subscription_id = ? ORDER BY attempted_at, rowid"_s,
                {hookId})
            .rows;
    }

    bool attemptsSettled(const QString &hookId, int count)
    {
        const QList<QVariantList> rows = attempts(hookId);
        return rows.size() == count && std::none_of(rows.cbegin(), rows.cend(), [](const QVariantList &row) {
            return row.value(0).toString() == u"pending"_s;
        });
    }

    void settleAttempts(const QString &hookId, int count)
    {
        QTRY_VERIFY_WITH_TIMEOUT(attemptsSettled(hookId, count), 8000);
    }

    static int countAccepted(QTcpServer &server)
    {
        int count = 0;
        while (server.hasPendingConnections()) {
            server.nextPendingConnection();
            ++count;
        }
        return count;
    }

    /// An entry written straight through the procedure, as another device would.
    void startElsewhere()
    {
        QJsonObject p = TimeEntrySyncTestBackend::rowParameters(
            QUuid::createUuid(), m_ann.userId, QDateTime::currentDateTimeUtc());
        p.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        TimeEntrySyncTestBackend::upsertRow(*m_ann.client, p);
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_ann = m_backend->signIn(u"ann@example.com"_s);
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, m_workspace);
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, m_elsewhere);
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_ann.client.get(), m_network.get());
        firstReport.wait(1000);
    }

    void cleanup()
    {
        m_f.reset();
        m_sync.reset();
        m_network.reset();
        m_backend.reset();
    }

    void aStartAndAStopThroughTheEngineArriveOnceEach()
    {
        LoopbackHttpResponder endpoint;
        const QString hook
            = addHook(endpoint.url(u"/hook"_s), {u"time_entry.started"_s, u"time_entry.stopped"_s});
        const QString paused
            = addHook(endpoint.url(u"/paused"_s), {u"time_entry.started"_s, u"time_entry.stopped"_s}, false);
        const QString invoices = addHook(endpoint.url(u"/invoices"_s), {u"invoice.paid"_s});
        const QString other = addHook(
            endpoint.url(u"/other"_s), {u"time_entry.started"_s, u"time_entry.stopped"_s}, true, m_elsewhere);

        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
        TaskItem *task = m_f->addTask(u"Build"_s);
        task->setSupabaseId(std::nullopt);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(m_sync.get());
        engine.setCurrentUserId(m_ann.userId);
        engine.setCurrentWorkspaceId(m_workspace);
        engine.start(*task);
        TimeEntry *entry = engine.currentEntry();
        m_f->advance(5);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.hasPendingStartSync(entry->id()) && !entry->needsSync(), 5000);
        settleAttempts(hook, 1);
        m_f->advance(600);
        engine.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);
        settleAttempts(hook, 2);

        QCOMPARE(endpoint.requests().size(), 2);
        QStringList events;
        for (const LoopbackHttpResponder::Request &request : endpoint.requests()) {
            QCOMPARE(request.path, QByteArray("/hook"));
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QCOMPARE(body.keys(), (QStringList {u"data"_s, u"event"_s, u"occurred_at"_s, u"workspace_id"_s}));
            QCOMPARE(
                QUuid::fromString(body.value(u"data"_s).toObject().value(u"id"_s).toString()), entry->id());
            QCOMPARE(QUuid::fromString(body.value(u"workspace_id"_s).toString()), m_workspace);
            QCOMPARE(request.headers.value("x-velto-event"), body.value(u"event"_s).toString().toUtf8());
            QVERIFY(!request.headers.value("x-velto-delivery").isEmpty());
            events.append(body.value(u"event"_s).toString());
        }
        QCOMPARE(events, (QStringList {u"time_entry.started"_s, u"time_entry.stopped"_s}));
        QVERIFY(!endpoint.requests().last().body.contains("\"ended_at\":null"));
        const QList<QVariantList> logged = attempts(hook);
        QCOMPARE(logged.at(0).value(0).toString(), u"sent"_s);
        QCOMPARE(logged.at(0).value(1).toInt(), 200);
        QCOMPARE(logged.at(1).value(3), u"time_entry.stopped"_s);
        for (const QString &quiet : {paused, invoices, other})
            QVERIFY(attempts(quiet).isEmpty());
    }

    void failedEndpoints_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("error");
        QTest::addRow("an error status") << u"500"_s << QVariant(500) << QString();
        QTest::addRow("a redirect is not followed") << u"302"_s << QVariant(302) << QString();
        QTest::addRow("a refused connection") << u"refused"_s << QVariant() << u"*"_s;
        QTest::addRow("a silent endpoint") << u"silent"_s << QVariant() << u"Timed out"_s;
    }

    void failedEndpoints()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, code);
        QFETCH(QString, error);
        LoopbackHttpResponder endpoint;
        endpoint.setResponseFor("/500", 500, "{}");
        endpoint.setResponseFor("/302", 302, "{}");
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost, 0);
        QUrl url = endpoint.url(u"/"_s + kind);
        if (kind == u"silent"_s) {
            url.setPort(silent.serverPort());
        } else if (kind == u"refused"_s) {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            url.setPort(closed.serverPort());
        }
        m_backend->server().backend().webhooks().setTimeoutMs(400);
        const QString hook = addHook(url, {u"time_entry.started"_s});
        startElsewhere();
        settleAttempts(hook, 1);
        const QVariantList row = attempts(hook).first();
        QCOMPARE(row.value(0), u"failed"_s);
        if (code.isValid())
            QCOMPARE(row.value(1).toInt(), code.toInt());
        else
            QVERIFY(row.value(1).isNull());
        if (error == u"*"_s)
            QVERIFY(!row.value(2).toString().isEmpty());
        else
            QCOMPARE(row.value(2).toString(), error);
    }

    void attemptsWaitingOnASilentHostTimeOutToo()
    {
        // More hooks on one host than requests kept in flight: the waiting ones keep their limit.
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost, 0);
        m_backend->server().backend().webhooks().setTimeoutMs(400);
        QStringList hooks;
        for (int i = 0; i <= localbackend::WebhookSender::inFlightPerHost + 1; ++i)
            hooks.append(addHook(QUrl(u"http://127.0.0.1:%1/hook/%2"_s.arg(silent.serverPort()).arg(i)),
                {u"time_entry.started"_s}));
        startElsewhere();
        for (const QString &hook : std::as_const(hooks)) {
            settleAttempts(hook, 1);
            QCOMPARE(attempts(hook).first().value(2).toString(), u"Timed out"_s);
        }
    }

    void attemptTimesAreSpelledAsStoredTimes_data()
    {
        // The log's rows are read in time order by their text: its own spelling must be the store's.
        QTest::addColumn<QDateTime>("time");
        const QDateTime noon(QDate(2026, 3, 9), QTime(12, 4, 5), Qt::UTC);
        QTest::addRow("whole second") << noon;
        QTest::addRow("milliseconds") << noon.addMSecs(7);
        QTest::addRow("trailing zeros") << noon.addMSecs(120);
        QTest::addRow("another zone") << noon.addMSecs(999).toOffsetFromUtc(-9000);
        QTest::addRow("year's first moment") << QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
    }

    void attemptTimesAreSpelledAsStoredTimes()
    {
        QFETCH(QDateTime, time);
        QCOMPARE(localbackend::webhookTimestamp(time),
            localbackend::ColumnCodec::normalizeTimestamp(time.toUTC().toString(Qt::ISODateWithMs)));
    }

    void aDeletedHookKeepsItsAttemptsWithoutItsId()
    {
        LoopbackHttpResponder endpoint;
        const QString hook = addHook(endpoint.url(u"/hook"_s), {u"time_entry.started"_s});
        startElsewhere();
        settleAttempts(hook, 1);
        db().query(u"DELETE FROM webhook_subscriptions WHERE id = ?"_s, {hook});
        QCOMPARE(
            db().query(u"SELECT count(*) FROM webhook_delivery_logs WHERE webhook_subscription_id IS NULL"_s)
                .rows.first()
                .first()
                .toInt(),
            1);
    }

    void aRefreshReadsTheAttemptsJustMade()
    {
        // The backend writes new attempts a moment after the event; a refresh must not miss them,
        // nor lose one whose hook went in between.
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost, 0);
        const QUrl url(u"http://127.0.0.1:%1/hook"_s.arg(silent.serverPort()));
        const QString kept = addHook(url, {u"time_entry.started"_s});
        const QString gone = addHook(url, {u"time_entry.started"_s});
        startElsewhere();
        // Both attempts are out once the endpoint holds their connections; their rows follow later.
        int reached = 0;
        QTRY_VERIFY_WITH_TIMEOUT((reached += countAccepted(silent)) == 2, 5000);
        db().query(u"DELETE FROM webhook_subscriptions WHERE id = ?"_s, {gone});
        awaitBlocking(m_ann.client->rpc(u"refresh_webhook_delivery_logs"_s));
        QCOMPARE(attempts(kept).size(), 1);
        QCOMPARE(attempts(kept).first().value(0), u"pending"_s);
        QCOMPARE(
            db().query(u"SELECT count(*) FROM webhook_delivery_logs WHERE webhook_subscription_id IS NULL"
                       u" AND status = 'pending'"_s)
                .rows.first()
                .first()
                .toInt(),
            1);
    }

    void anAttemptWhoseWorkspaceWentIsNotWritten()
    {
        // The delivery's connection leaves key checks to its own write: no row may point at a
        // workspace that is gone.
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost, 0);
        addHook(QUrl(u"http://127.0.0.1:%1/hook"_s.arg(silent.serverPort())), {u"time_entry.started"_s});
        startElsewhere();
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 5000);
        db().query(u"DELETE FROM workspaces WHERE id = ?"_s, {UuidText::lower(m_workspace)});
        m_backend->server().backend().webhooks().writeAttempts();
        QCOMPARE(db().query(u"SELECT count(*) FROM webhook_delivery_logs"_s).rows.first().first().toInt(), 0);
        QVERIFY(db().query(u"PRAGMA foreign_key_check(webhook_delivery_logs)"_s).rows.isEmpty());
    }

    void aWriteThatStepsAsideLosesAndRepeatsNoAttempt()
    {
        // The delivery's write ends its step early while an answer waits for the lock; what it is
        // done with must be exactly what it wrote, or an attempt is lost or written twice.
        const QString hook = addHook(QUrl(u"http://127.0.0.1:9/hook"_s), {u"time_entry.started"_s});
        localbackend::WebhookAttemptLog log;
        QStringList ids;
        for (int i = 0; i < 5; ++i) {
            ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
            log.add({ids.last(), hook, UuidText::lower(m_workspace), u"time_entry.started"_s,
                u"2026-03-09T12:04:0%1+00:00"_s.arg(i)});
        }
        const auto write = [&](bool stepAside) {
            const qsizetype done = localbackend::inTransaction(
                db(), [&] { return log.writeOldest(db(), 100, [stepAside] { return stepAside; }); });
            log.dropOldest(done);
            return done;
        };
        QCOMPARE(write(true), 1);
        QVERIFY(log.settle(ids.at(2), u"sent"_s, 200, QVariant(), u"2026-03-09T12:04:09+00:00"_s));
        QCOMPARE(write(false), 4);
        QVERIFY(log.isEmpty());
        QList<QVariantList> expected;
        for (int i = 0; i < 5; ++i)
            expected.append({ids.at(i), i == 2 ? u"sent"_s : u"pending"_s});
        QCOMPARE(db().query(u"SELECT id, status FROM webhook_delivery_logs ORDER BY attempted_at"_s).rows,
            expected);
    }

    void theAnsweringConnectionsLogReachesTheDataFile()
    {
        // The backend's own commits leave the write-ahead log's checkpoints to the delivery's thread:
        // the log must still be copied into the data file, or it grows without end.
        const QString file = db().filePath();
        const qint64 before = QFileInfo(file).size();
        constexpr qint64 bytes = 6 * 1024 * 1024; // past the checkpoint size of 1000 pages
        db().execScript(u"CREATE TABLE filler (b BLOB)"_s);
        localbackend::inTransaction(
            db(), [&] { db().query(u"INSERT INTO filler VALUES (zeroblob(?))"_s, {bytes}); });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() >= before + bytes, 10000);
    }

    void stoppingTheBackendWritesTheAttemptsItHolds()
    {
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost, 0);
        const QString hook = addHook(
            QUrl(u"http://127.0.0.1:%1/hook"_s.arg(silent.serverPort())), {u"time_entry.started"_s});
        startElsewhere();
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 5000);
        const QString file = db().filePath();
        m_backend->server().backend().stop();
        localbackend::Database data;
        data.open(file);
        QCOMPARE(data.query(u"SELECT status FROM webhook_delivery_logs WHERE webhook_subscription_id = ?"_s,
                         {hook})
                     .rows,
            (QList<QVariantList> {{u"pending"_s}}));
    }
};

QTEST_MAIN(WebhookDeliveryTest)
#include "tst_webhookdelivery.moc"
