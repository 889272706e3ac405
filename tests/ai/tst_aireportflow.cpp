// A generation on the test clock against a scripted server: retries and their waits, the cache,
// the concurrency guard, job polling and its deadline, cancellation, and the meaning of answers
// the local backend never gives.
#include "AIReportFlowFixture.h"
#include "AITestMetaTypes.h"
#include "EventLoopWaits.h"
#include "ai/AIReportCacheService.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportQueueRunner.h"
#include "ai/AIReportRequestChecks.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Answer = ScriptedHttpResponder::Answer;

Q_DECLARE_METATYPE(ScriptedHttpResponder::Answer)

namespace {
const QByteArray generateFunction = "/functions/v1/generate-ai-report";
const QByteArray jobsFunction = "/functions/v1/ai-report-jobs/";
const QByteArray reportsTable = "/rest/v1/ai_reports";
} // namespace

class AIReportFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AIReportFlowFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<AIReportFlowFixture>(); }
    void cleanup() { f.reset(); }

    void threeTimeoutsWaitTwoThenFourSeconds()
    {
        f->server.script(generateFunction, {{504, ""}});
        const auto run = f->start(AIReportFlowFixture::request(), true);
        QTRY_COMPARE(f->service->progressStage(), AIReportProgressStage::retrying(1, 3, 2.0));
        QCOMPARE(f->service->retryAttemptCount(), 1);
        QVERIFY(f->stages.contains(AIReportProgressStage::failed(AIReportError::timeout())));
        f->clock.advance(1999);
        QVERIFY(EventLoopWaits::settleNetwork(*f->client->network()));
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 1);
        f->clock.advance(1);
        QTRY_COMPARE(f->service->progressStage(), AIReportProgressStage::retrying(2, 3, 4.0));
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 2);
        f->clock.advance(4000);
        QTRY_VERIFY(run->done);
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 3);
        QCOMPARE(run->error, AIReportError::timeout());
        QCOMPARE(f->service->progressStage(), AIReportProgressStage::failed(AIReportError::timeout()));
        QCOMPARE(f->service->retryAttemptCount(), 2);
        QVERIFY(!f->service->isGenerationInProgress());
        // The stages each attempt passed, in order.
        using K = AIReportProgressStage::Kind;
        QCOMPARE(f->stages.first(), AIReportProgressStage(K::Validating));
        QCOMPARE(f->stages.count(AIReportProgressStage(K::FetchingData)), 3);
    }

    void withoutRetryTheFirstFailureIsFinal()
    {
        f->server.script(generateFunction, {{503, ""}});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        QCOMPARE(run->error, AIReportError::serverError(u"Server error (503)"_s));
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 1);
        QCOMPARE(f->service->retryAttemptCount(), 0);
    }

    void aRepeatIsAnsweredFromTheCache()
    {
        f->server.script(generateFunction, {{200, f->json({{u"report"_s, AIReportFlowFixture::row()}})}});
        const auto first = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(first->done);
        QVERIFY(first->report);
        QCOMPARE(f->service->progressStage(), AIReportProgressStage(AIReportProgressStage::Kind::Idle));
        QCOMPARE(f->service->monthlyReportCount(), 1);
        const int requests = f->server.requests().size();
        const auto second = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(second->done);
        QCOMPARE(second->report, first->report);
        QCOMPARE(f->server.requests().size(), requests);
        QCOMPARE(f->service->progressStage(), AIReportProgressStage(AIReportProgressStage::Kind::Completed));
        QCOMPARE(f->service->monthlyReportCount(), 1);
        QCOMPARE(f->service->lastGeneratedReport(), first->report);
        // Forced, it asks again, and the new report takes the cache's place.
        f->server.script(generateFunction, {{200, f->json({{u"report"_s, AIReportFlowFixture::row()}})}});
        const auto forced = f->start(AIReportFlowFixture::request(), false, true);
        QTRY_VERIFY(forced->done);
        QVERIFY(forced->report && forced->report != first->report);
        QCOMPARE(f->service->cacheService()->cachedReport(AIReportFlowFixture::request()), forced->report);
    }

    void aSecondGenerationIsRefusedWhileOneRuns()
    {
        const QUuid reportId = QUuid::createUuid();
        f->server.script(generateFunction, {{202, f->json({{u"job_id"_s, u"job-1"_s}})}});
        f->server.script(jobsFunction,
            {{200, R"({"status":{"status":"running"}})"},
                {200,
                    f->json({{u"status"_s,
                        QJsonObject {{u"status"_s, u"completed"_s},
                            {u"report_id"_s, reportId.toString(QUuid::WithoutBraces)}}}})}});
        f->server.script(reportsTable, {{200, "[" + f->json(AIReportFlowFixture::row(reportId)) + "]"}});
        const int sleepersBefore = f->clock.sleepers();
        const auto first = f->start(AIReportFlowFixture::request(), true);
        QTRY_COMPARE(f->server.requestsTo(jobsFunction).size(), 1);
        const auto second = f->start(AIReportFlowFixture::request(), true);
        QVERIFY(second->done);
        QCOMPARE(second->error, AIReportError::concurrentGeneration());
        QVERIFY(f->service->isGenerationInProgress());
        QTRY_VERIFY(f->clock.sleepers() > sleepersBefore);
        f->clock.advance(2000);
        QTRY_VERIFY(first->done);
        QVERIFY(first->report);
        QCOMPARE(first->report->id(), reportId);
        QCOMPARE(f->service->lastError(), std::nullopt);
    }

    void fourPollsThenTheFirstRow()
    {
        const QUuid reportId = QUuid::createUuid();
        const QByteArray running = R"({"status":{"status":"running","progress_pct":50}})";
        f->server.script(
            generateFunction, {{202, f->json({{u"job_id"_s, u"job-2"_s}, {u"polling_url"_s, u"/x"_s}})}});
        f->server.script(jobsFunction,
            {{200, running}, {200, R"({"status":{"status":"queued"}})"}, {200, running},
                {200,
                    f->json({{u"status"_s,
                        QJsonObject {{u"status"_s, u"completed"_s},
                            {u"report_id"_s, reportId.toString(QUuid::WithoutBraces)}}}})}});
        f->server.script(reportsTable,
            {{200,
                "[" + f->json(AIReportFlowFixture::row(reportId)) + "," + f->json(AIReportFlowFixture::row())
                    + "]"}});
        const int sleepersBefore = f->clock.sleepers();
        const auto run = f->start(AIReportFlowFixture::request(), false);
        for (int poll = 1; poll <= 3; ++poll) {
            QTRY_COMPARE(f->server.requestsTo(jobsFunction).size(), poll);
            QTRY_VERIFY(f->clock.sleepers() > sleepersBefore);
            QCOMPARE(f->service->progressStage(),
                AIReportProgressStage(AIReportProgressStage::Kind::GeneratingInsights));
            f->clock.advance(2000);
        }
        QTRY_VERIFY(run->done);
        QCOMPARE(f->server.requestsTo(jobsFunction).size(), 4);
        QCOMPARE(f->server.requestsTo(jobsFunction).first().path,
            QByteArray("/functions/v1/ai-report-jobs/job-2"));
        QCOMPARE(f->server.requestsTo(reportsTable).size(), 1);
        QVERIFY(run->report);
        QCOMPARE(run->report->id(), reportId);
        QCOMPARE(f->context().fetch<AIReport>().size(), std::size_t(1));
        const auto head = f->server.requestsTo(jobsFunction).first().headers;
        QCOMPARE(head.value("x-auth-token"), QByteArray("user-token"));
        QCOMPARE(head.value("authorization"), QByteArray("Bearer anon-key"));
        QCOMPARE(f->server.requestsTo(reportsTable).first().headers.value("authorization"),
            QByteArray("Bearer user-token"));
    }

    void aStatusInOtherLettersRunsUntilTheDeadline()
    {
        f->server.script(generateFunction, {{202, f->json({{u"job_id"_s, u"job-3"_s}})}});
        f->server.script(jobsFunction, {{200, R"({"status":{"status":"Completed","report_id":null}})"}});
        const int sleepersBefore = f->clock.sleepers();
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_COMPARE(f->server.requestsTo(jobsFunction).size(), 1);
        QTRY_VERIFY(f->clock.sleepers() > sleepersBefore);
        f->clock.advance(2000);
        QTRY_COMPARE(f->server.requestsTo(jobsFunction).size(), 2);
        // Moved before the service sleeps again, the clock would wake nobody.
        QTRY_VERIFY(f->clock.sleepers() > sleepersBefore);
        f->clock.advance(AIReportService::jobDeadlineSeconds * 1000);
        QTRY_VERIFY(run->done);
        QCOMPARE(run->error, AIReportError::timeout());
        QCOMPARE(f->server.requestsTo(jobsFunction).size(), 2);
    }

    void jobEndings_data()
    {
        QTest::addColumn<Answer>("status");
        QTest::addColumn<AIReportError>("error");
        QTest::addRow("completed without a report")
            << Answer {200, R"({"status":{"status":"completed"}})"}
            << AIReportError::emptyData(u"No time entries found for the specified date range."_s);
        QTest::addRow("failed") << Answer {200, R"({"status":{"status":"failed"}})"}
                                << AIReportError::serverError(u"Report generation failed."_s);
        QTest::addRow("cancelled with a reason")
            << Answer {200, R"({"status":{"status":"cancelled","error_message":"Stopped"}})"}
            << AIReportError::serverError(u"Stopped"_s);
        QTest::addRow("404") << Answer {404, R"({"error":"Job not found"})"}
                             << AIReportError::serverError(u"Could not check report job status"_s);
        QTest::addRow("not decodable") << Answer {200, R"({"status":"running"})"}
                                       << AIReportError::unknown(u"job status is not an object"_s);
    }
    void jobEndings()
    {
        QFETCH(Answer, status);
        QFETCH(AIReportError, error);
        f->server.script(generateFunction, {{202, f->json({{u"job_id"_s, u"job-4"_s}})}});
        f->server.script(jobsFunction, {status});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        QCOMPARE(run->error, error);
        QCOMPARE(f->service->lastError(), error);
        QCOMPARE(f->server.requestsTo(jobsFunction).size(), 1);
    }

    void cancellingEndsTheWaitForTheJob()
    {
        f->server.script(generateFunction, {{202, f->json({{u"job_id"_s, u"job-5"_s}})}});
        f->server.script(jobsFunction, {{200, R"({"status":{"status":"running"}})"}});
        CancellationToken token;
        const auto run = f->start(AIReportFlowFixture::request(), true, false, token);
        QTRY_COMPARE(f->server.requestsTo(jobsFunction).size(), 1);
        token.cancel();
        QTRY_VERIFY(run->done);
        QCOMPARE(run->error, AIReportError::cancelled());
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 1);
    }

    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<AIReportError>("error");
        QTest::addRow("401 invalid key")
            << Answer {401, R"({"error":"Key revoked","error_type":"invalid_key"})"}
            << AIReportError::apiKeyInvalid(u"Key revoked"_s);
        QTest::addRow("502") << Answer {502, ""} << AIReportError::serverError(u"AI service unavailable"_s);
        QTest::addRow("503 message") << Answer {503, R"({"message":"Maintenance"})"}
                                     << AIReportError::serverError(u"Maintenance"_s);
        QTest::addRow("504") << Answer {504, ""} << AIReportError::timeout();
        QTest::addRow("203") << Answer {203, ""} << AIReportError::unknown(u"Unexpected status code: 203"_s);
        QTest::addRow("200 not json")
            << Answer {200, "<html>"} << AIReportError::serverError(u"Failed to parse response"_s);
        QTest::addRow("200 message only") << Answer {200, R"({"message":"No time entries found"})"}
                                          << AIReportError::emptyData(u"No time entries found"_s);
        QTest::addRow("200 empty") << Answer {200, "{}"}
                                   << AIReportError::serverError(u"No report returned"_s);
        QTest::addRow("200 numeric polling url") << Answer {200, R"({"job_id":"j","polling_url":5})"}
                                                 << AIReportError::serverError(u"Failed to parse response"_s);
        QTest::addRow("429 retry after") << Answer {429, R"({"error":"Rate limit exceeded"})",
            {{"Retry-After", "45"}}} << AIReportError::rateLimited(45);
    }
    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(AIReportError, error);
        f->server.script(generateFunction, {answer});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        QCOMPARE(run->error, error);
        QCOMPARE(f->service->lastError(), error);
        QCOMPARE(f->service->progressStage(), AIReportProgressStage::failed(error));
        QCOMPARE(f->context().fetch<AIReport>().size(), std::size_t(0));
    }

    void aReportWinsOverAJob()
    {
        f->server.script(generateFunction,
            {{200,
                f->json({{u"report"_s, AIReportFlowFixture::row()}, {u"job_id"_s, u"job-6"_s},
                    {u"was_model_fallback"_s, true}, {u"actual_model_used"_s, u"local-composer"_s}})}});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        QVERIFY(run->report);
        QVERIFY(run->report->wasModelFallback());
        QCOMPARE(f->server.requestsTo(jobsFunction).size(), 0);
        const ScriptedHttpResponder::Request sent = f->server.requestsTo(generateFunction).first();
        QCOMPARE(sent.headers.value("x-auth-token"), QByteArray("user-token"));
        QCOMPARE(sent.headers.value("apikey"), QByteArray("anon-key"));
    }

    // The backend bills entries without a rate of their own at the person's default, as the
    // program does: it goes with the request only while it is above 0.
    void thePersonsDefaultRateGoesWithTheRequest_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("sent");
        QTest::addRow("a default") << 85.5 << u"85.5"_s;
        QTest::addRow("none at 0") << 0.0 << QString();
        QTest::addRow("none below 0") << -10.0 << QString();
    }
    void thePersonsDefaultRateGoesWithTheRequest()
    {
        QFETCH(double, stored);
        QFETCH(QString, sent);
        QTemporaryDir dir;
        Settings settings(dir.filePath(u"settings.ini"_s));
        settings.setValue(u"defaultHourlyRate"_s, stored);
        f->service->setSettings(&settings);
        f->server.script(generateFunction, {{200, f->json({{u"report"_s, AIReportFlowFixture::row()}})}});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        const QJsonObject body
            = QJsonDocument::fromJson(f->server.requestsTo(generateFunction).first().body).object();
        QCOMPARE(body.contains(u"default_hourly_rate"_s), !sent.isEmpty());
        if (!sent.isEmpty())
            QCOMPARE(Decimal::fromJson(body.value(u"default_hourly_rate"_s))->toString(), sent);
    }

    void theRateLimitStaysUntilASuccess()
    {
        f->server.script(generateFunction, {{429, "", {{"Retry-After", "45"}}}});
        const auto limited = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(limited->done);
        const RateLimitInfo info = f->service->rateLimitInfo();
        QCOMPARE(info.retryAfterSeconds, std::optional<qint64>(45));
        QCOMPARE(info.resetAt, std::optional(f->clock.now().addSecs(45)));
        QCOMPARE(info.remaining, std::optional<qint64>(0));
        QVERIFY(info.isRateLimited);
        // A later success lifts the limit, keeps what remains, and clears the error.
        f->server.script(generateFunction,
            {{429, "", {{"Retry-After", "3"}}}, {200, f->json({{u"report"_s, AIReportFlowFixture::row()}})}});
        const auto retried = f->start(AIReportFlowFixture::request(), true);
        QTRY_VERIFY(f->service->progressStage().kind() == AIReportProgressStage::Kind::Retrying);
        QCOMPARE(f->service->lastError(), AIReportError::rateLimited(3));
        f->clock.advance(2000);
        QTRY_VERIFY(retried->done);
        QVERIFY(retried->report);
        QCOMPARE(f->service->rateLimitInfo(), (RateLimitInfo {std::nullopt, std::nullopt, 0, false}));
        QCOMPARE(f->service->lastError(), std::nullopt);
    }

    void aCheckFailureSendsNothing()
    {
        AIReportGenerationRequest request = AIReportFlowFixture::request();
        request.dateStart = request.dateEnd.addDays(1);
        const auto run = f->start(request, true);
        QTRY_VERIFY(run->done);
        QCOMPARE(
            run->error, AIReportError::validationError(u"End date must be on or after the start date."_s));
        QCOMPARE(f->server.requests().size(), 0);
    }

    void noReportTextReachesTheLog()
    {
        LogCapture capture;
        f->server.script(generateFunction,
            {{200,
                f->json({{u"report"_s,
                    AIReportFlowFixture::row(QUuid::createUuid(), u"Secret client notes"_s)}})}});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        QVERIFY(run->report);
        bool statusLogged = false;
        for (const LogCapture::Line &line : capture.lines()) {
            QVERIFY2(!line.message.contains(u"Secret client notes"_s), qPrintable(line.message));
            statusLogged = statusLogged || line.message.contains(u"Edge Function response status=200"_s);
        }
        QVERIFY(statusLogged);
    }

    void theProbe_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");
        QTest::addRow("200") << 200 << true;
        QTest::addRow("401") << 401 << true;
        QTest::addRow("404") << 404 << true;
        QTest::addRow("500") << 500 << false;
        QTest::addRow("503") << 503 << false;
    }
    void theProbe()
    {
        QFETCH(int, status);
        QFETCH(bool, reachable);
        f->server.script("/rest/v1/projects", {{status, "[]"}});
        QNetworkAccessManager network;
        HttpTransport transport(&network);
        bool answer = !reachable;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            answer = co_await AIReportRequestChecks::checkBackendReachable(
                transport, f->server.url(), u"anon"_s);
        }());
        QCOMPARE(answer, reachable);
        const auto probe = f->server.requests().last();
        QCOMPARE(probe.path, QByteArray("/rest/v1/projects?select=id&limit=0"));
        QCOMPARE(probe.headers.value("authorization"), QByteArray("Bearer anon"));
    }

    void aQueuedRequestRunsWhenDueAndReturnsOnANewLimit()
    {
        f->server.script(generateFunction, {{429, "", {{"Retry-After", "30"}}}});
        AIReportQueueRunner runner(f->service.get(), [this] { return &f->context(); });
        AIReportGenerationQueue *queue = f->service->generationQueue();
        queue->enqueue(AIReportFlowFixture::request(), f->clock.now().addSecs(10), f->clock.now());
        QVERIFY(EventLoopWaits::settleNetwork(*f->client->network()));
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 0);
        f->clock.advance(10000);
        QTRY_COMPARE(f->server.requestsTo(generateFunction).size(), 1);
        QVERIFY(queue->isProcessingQueue());
        QCOMPARE(queue->count(), 0);
        // The queued run tries again as any other: 2 s, then 4 s.
        QTRY_COMPARE(f->service->progressStage(), AIReportProgressStage::retrying(1, 3, 2.0));
        f->clock.advance(2000);
        QTRY_COMPARE(f->service->progressStage(), AIReportProgressStage::retrying(2, 3, 4.0));
        f->clock.advance(4000);
        QTRY_VERIFY(!queue->isProcessingQueue());
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 3);
        QCOMPARE(queue->count(), 1);
        QCOMPARE(queue->pendingRequests().first().executeAfter, f->clock.now().addSecs(30));
        QCOMPARE(queue->pendingRequests().first().request, AIReportFlowFixture::request());
        // Once the new wait is over it runs again, and leaves the queue for good.
        f->server.script(generateFunction, {{200, f->json({{u"report"_s, AIReportFlowFixture::row()}})}});
        f->clock.advance(29000);
        QVERIFY(EventLoopWaits::settleNetwork(*f->client->network()));
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 3);
        f->clock.advance(1000);
        QTRY_COMPARE(f->context().fetch<AIReport>().size(), std::size_t(1));
        QTRY_VERIFY(!queue->isProcessingQueue());
        QCOMPARE(queue->count(), 0);
    }

    void aQueuedRequestWaitsForTheRunningOne()
    {
        f->server.script(generateFunction, {{202, f->json({{u"job_id"_s, u"job-7"_s}})}});
        f->server.script(jobsFunction, {{200, R"({"status":{"status":"running"}})"}});
        const int sleepersBefore = f->clock.sleepers();
        const auto running = f->start(AIReportFlowFixture::request(), false);
        QTRY_COMPARE(f->server.requestsTo(jobsFunction).size(), 1);
        QTRY_VERIFY(f->clock.sleepers() > sleepersBefore);
        AIReportQueueRunner runner(f->service.get(), [this] { return &f->context(); });
        f->service->generationQueue()->enqueue(
            AIReportFlowFixture::request(), f->clock.now(), f->clock.now());
        QVERIFY(EventLoopWaits::settleNetwork(*f->client->network()));
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 1);
        QCOMPARE(f->service->generationQueue()->count(), 1);
        f->server.script(jobsFunction, {{200, R"({"status":{"status":"failed"}})"}});
        f->clock.advance(2000);
        QTRY_VERIFY(running->done);
        QTRY_COMPARE(f->server.requestsTo(generateFunction).size(), 2);
    }

    void anUnreachableBackendIsOffline()
    {
        f->server.script("/rest/v1/projects", {{500, ""}});
        const auto run = f->start(AIReportFlowFixture::request(), false);
        QTRY_VERIFY(run->done);
        QCOMPARE(run->error, AIReportError::offline());
        QCOMPARE(f->server.requestsTo(generateFunction).size(), 0);
    }
};

QTEST_GUILESS_MAIN(AIReportFlowTest)
#include "tst_aireportflow.moc"
