// The records, texts and pure rules of report generation: error and stage texts, the request
// body and time-outs, the meaning of each status, error bodies, the parameter check, the
// intent's periods, the links, excerpts and the conversion of a finished row.
#include "AITestMetaTypes.h"
#include "ai/AIReportError.h"
#include "ai/AIReportExchange.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportIntents.h"
#include "ai/AIReportLinks.h"
#include "ai/AIReportPreferences.h"
#include "ai/AIReportProgressStage.h"
#include "ai/AIReportRequestChecks.h"
#include "ai/AIReportResponses.h"
#include "ai/AIReportServicesProvider.h"
#include "ai/GeneratedReportBuilder.h"
#include "models/AIReport.h"
#include "platform/memory/MemoryPressureSource.h"
#include "sync/RemoteJson.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(AIReportProgressStage)
Q_DECLARE_METATYPE(GenerateAIReportIntent)
Q_DECLARE_METATYPE(AIReportLink::Kind)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime berlinAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
}

AIReportGenerationRequest minimalRequest()
{
    AIReportGenerationRequest request;
    request.workspaceId = QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
    request.reportType = AIReportType::Workspace;
    request.dateStart = berlinAt(2025, 3, 3);
    request.dateEnd = berlinAt(2025, 3, 9, 23, 30);
    request.timezone = u"Europe/Berlin"_s;
    request.templateVersion = 2;
    return request;
}

QJsonObject rowJson(const QJsonObject &changes = {})
{
    QJsonObject row {{u"id"_s, u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s},
        {u"workspace_id"_s, u"0f8fad5b-d9cb-469f-a165-70867728950e"_s},
        {u"user_id"_s, u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s}, {u"report_type"_s, u"user"_s},
        {u"title"_s, u"Row title"_s}, {u"content"_s, u"## Summary"_s}, {u"date_start"_s, u"2025-03-03"_s},
        {u"date_end"_s, u"2025-03-09"_s}, {u"model_used"_s, u"default"_s},
        {u"created_at"_s, u"2025-03-10T08:00:00.123Z"_s}, {u"updated_at"_s, u"2025-03-10T08:00:00.123Z"_s}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined())
            row.remove(it.key());
        else
            row.insert(it.key(), it.value());
    }
    return row;
}

} // namespace

class AIReportValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void errorTexts_data()
    {
        QTest::addColumn<AIReportError>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retryable");
        QTest::addRow("network") << AIReportError::networkError(u"refused"_s)
                                 << u"Network error: refused. Please check your connection and try again."_s
                                 << true;
        QTest::addRow("45 seconds") << AIReportError::rateLimited(
            45) << u"Rate limit reached. Please wait 45 seconds before generating another report."_s
                                    << true;
        QTest::addRow("60 is one minute")
            << AIReportError::rateLimited(60)
            << u"Rate limit reached. Please wait 1 minute before generating another report."_s << true;
        QTest::addRow("119 is one minute")
            << AIReportError::rateLimited(119)
            << u"Rate limit reached. Please wait 1 minute before generating another report."_s << true;
        QTest::addRow("120 is plural")
            << AIReportError::rateLimited(120)
            << u"Rate limit reached. Please wait 2 minutes before generating another report."_s << true;
        QTest::addRow("150") << AIReportError::rateLimited(
            150) << u"Rate limit reached. Please wait 2 minutes before generating another report."_s
                             << true;
        QTest::addRow("server") << AIReportError::serverError(u"Server error (503)"_s)
                                << u"Server error: Server error (503). Please try again later."_s << true;
        QTest::addRow("invalid request") << AIReportError::invalidRequest(u"Bad"_s) << u"Bad"_s << false;
        QTest::addRow("empty data") << AIReportError::emptyData(u"None"_s) << u"None"_s << false;
        QTest::addRow("api key") << AIReportError::apiKeyInvalid(
            u"key"_s) << u"AI service configuration error: key. Please contact your administrator."_s
                                 << false;
        QTest::addRow("validation") << AIReportError::validationError(u"Check"_s) << u"Check"_s << false;
        QTest::addRow("unknown") << AIReportError::unknown(u"odd"_s) << u"An unexpected error occurred: odd"_s
                                 << false;
        QTest::addRow("signed out")
            << AIReportError::notAuthenticated()
            << u"You need to be signed in to generate AI reports. Please sign in and try again."_s << false;
        QTest::addRow("timeout")
            << AIReportError::timeout()
            << u"Report generation timed out. Try a shorter date range or try again later."_s << true;
        QTest::addRow("concurrent")
            << AIReportError::concurrentGeneration()
            << u"A report is already being generated. Please wait for it to complete."_s << false;
        QTest::addRow("offline")
            << AIReportError::offline()
            << u"You appear to be offline. Please check your internet connection and try again."_s << true;
        QTest::addRow("cancelled") << AIReportError::cancelled() << u"Report generation was cancelled."_s
                                   << false;
    }
    void errorTexts()
    {
        QFETCH(AIReportError, error);
        QFETCH(QString, text);
        QFETCH(bool, retryable);
        QCOMPARE(error.description(), text);
        QCOMPARE(error.isRetryable(), retryable);
    }

    void stageTexts_data()
    {
        QTest::addColumn<AIReportProgressStage>("stage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");
        using K = AIReportProgressStage::Kind;
        QTest::addRow("idle") << AIReportProgressStage(K::Idle) << u"Ready"_s << false;
        QTest::addRow("validating") << AIReportProgressStage(K::Validating) << u"Validating parameters…"_s
                                    << true;
        QTest::addRow("authenticating")
            << AIReportProgressStage(K::Authenticating) << u"Authenticating…"_s << true;
        QTest::addRow("fetching") << AIReportProgressStage(K::FetchingData) << u"Fetching time entries…"_s
                                  << true;
        QTest::addRow("analyzing") << AIReportProgressStage(K::AnalyzingData) << u"Analyzing patterns…"_s
                                   << true;
        QTest::addRow("insights") << AIReportProgressStage(K::GeneratingInsights) << u"Generating insights…"_s
                                  << true;
        QTest::addRow("storing") << AIReportProgressStage(K::StoringReport) << u"Storing report…"_s << true;
        QTest::addRow("completed") << AIReportProgressStage(K::Completed) << u"Report generated"_s << false;
        QTest::addRow("failed") << AIReportProgressStage::failed(AIReportError::rateLimited(
            45)) << u"Failed: Rate limit reached. Please wait 45 seconds before generating another report."_s
                                << false;
        QTest::addRow("retrying whole seconds")
            << AIReportProgressStage::retrying(1, 3, 2.9) << u"Retrying (attempt 1/3) in 2s…"_s << true;
    }
    void stageTexts()
    {
        QFETCH(AIReportProgressStage, stage);
        QFETCH(QString, text);
        QFETCH(bool, active);
        QCOMPARE(stage.displayText(), text);
        QCOMPARE(stage.isActive(), active);
    }

    void stageEquality()
    {
        QVERIFY(AIReportProgressStage::retrying(1, 3, 2.0) != AIReportProgressStage::retrying(1, 3, 2.5));
        QVERIFY(AIReportProgressStage::retrying(2, 3, 4.0) == AIReportProgressStage::retrying(2, 3, 4.0));
        QVERIFY(AIReportProgressStage::failed(AIReportError::serverError(u"a"_s))
            != AIReportProgressStage::failed(AIReportError::serverError(u"b"_s)));
        QVERIFY(AIReportProgressStage::failed(AIReportError::timeout())
            == AIReportProgressStage::failed(AIReportError::timeout()));
    }

    void preferences()
    {
        using namespace AIReportPreferences;
        QCOMPARE(rawValue(AIReportDetailLevel::Standard), u"standard"_s);
        QCOMPARE(caption(AIReportDetailLevel::Brief), u"Quick overview with key metrics only. Lower cost."_s);
        QCOMPARE(autoReportScheduleFromRaw(u"weekly"), std::optional(AIAutoReportSchedule::Weekly));
        QCOMPARE(detailLevelFromRaw(u"Standard"), std::nullopt);
        QCOMPARE(exportPreferenceFromRaw(u"markdown"), std::optional(AIReportExportPreference::Markdown));
        QCOMPARE(exportFormatFromStored(u"markdown"_s), AIReportExportPreference::Markdown);
        QCOMPARE(exportFormatFromStored(u"Markdown"_s), AIReportExportPreference::Pdf);
        QCOMPARE(exportFormatFromStored(QString()), AIReportExportPreference::Pdf);
        QCOMPARE(exportFormatFromStored(std::nullopt), AIReportExportPreference::Pdf);
        QCOMPARE(label(AIAutoReportSchedule::Monthly), u"Monthly"_s);
    }

    void queueOrder()
    {
        AIReportGenerationQueue queue;
        const QDateTime now = berlinAt(2025, 3, 10, 9);
        const AIReportGenerationRequest request = minimalRequest();
        AIReportGenerationRequest other = request;
        other.deepAnalysis = true;
        const QUuid later = queue.enqueue(request, now.addSecs(60), now);
        const QUuid sameTime = queue.enqueue(other, now.addSecs(60), now);
        const QUuid earliest = queue.enqueue(request, now.addSecs(5), now);
        const QList<QueuedReportRequest> &items = queue.pendingRequests();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).id, earliest);
        QCOMPARE(items.at(1).id, later);
        QCOMPARE(items.at(2).id, sameTime);
        QVERIFY(items.at(0).id != items.at(1).id);
        QCOMPARE(items.at(0).request, items.at(1).request);
        QCOMPARE(items.at(2).enqueuedAt, now);
    }

    void requestBody()
    {
        AIReportGenerationRequest request = minimalRequest();
        QJsonObject body = AIReportExchange::requestBody(request, berlin);
        QCOMPARE(body.keys().size(), 10);
        QCOMPARE(body.value(u"workspace_id"_s).toString(), u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
        QCOMPARE(body.value(u"report_type"_s).toString(), u"workspace"_s);
        QCOMPARE(body.value(u"date_start"_s).toString(), u"2025-03-03"_s);
        QCOMPARE(body.value(u"date_end"_s).toString(), u"2025-03-09"_s);
        QCOMPARE(body.value(u"template_version"_s).toInt(), 2);
        QVERIFY(body.value(u"async_mode"_s).isBool());

        request.reportType = AIReportType::User;
        request.model = u"gpt-x"_s;
        request.locale = u"de"_s;
        request.timeoutSeconds = 5;
        request.clientName = u""_s;
        request.projectId = QUuid(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s);
        body = AIReportExchange::requestBody(request, berlin);
        QCOMPARE(body.value(u"report_type"_s).toString(), u"user"_s);
        QCOMPARE(body.value(u"timeout_seconds"_s).toInt(), 5);
        QCOMPARE(body.value(u"project_id"_s).toString(), u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s);
        // A name without its id travels alone, empty as it is.
        QVERIFY(body.contains(u"client_name"_s));
        QVERIFY(!body.contains(u"client_id"_s));
        QCOMPARE(body.keys().size(), 15);
    }

    void generationTimeouts_data()
    {
        QTest::addColumn<std::optional<qint64>>("budget");
        QTest::addColumn<int>("seconds");
        QTest::addRow("none") << std::optional<qint64>() << 70;
        QTest::addRow("5") << std::optional<qint64>(5) << 40;
        QTest::addRow("0") << std::optional<qint64>(0) << 40;
        QTest::addRow("120") << std::optional<qint64>(120) << 130;
        QTest::addRow("300") << std::optional<qint64>(300) << 310;
    }
    void generationTimeouts()
    {
        QFETCH(std::optional<qint64>, budget);
        QFETCH(int, seconds);
        QCOMPARE(AIReportExchange::generationTimeout(budget), std::chrono::milliseconds(seconds * 1000));
    }

    void requestAddresses()
    {
        const QUrl base(u"http://127.0.0.1:5400/"_s);
        const HttpRequest generation = AIReportExchange::generationRequest(
            base, u"anon"_s, u"token"_s, "{}", std::chrono::seconds(70));
        QCOMPARE(generation.url.toString(), u"http://127.0.0.1:5400/functions/v1/generate-ai-report"_s);
        QCOMPARE(generation.header("Authorization"), QByteArray("Bearer anon"));
        QCOMPARE(generation.header("X-Auth-Token"), QByteArray("token"));
        const HttpRequest job = AIReportExchange::jobStatusRequest(base, u"anon"_s, u"token"_s, u"a/b"_s);
        QCOMPARE(job.url.toString(QUrl::FullyEncoded),
            u"http://127.0.0.1:5400/functions/v1/ai-report-jobs/a%2Fb"_s);
        const HttpRequest row = AIReportExchange::completedReportRequest(
            base, u"anon"_s, u"token"_s, QUuid(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s));
        QCOMPARE(row.header("Authorization"), QByteArray("Bearer token"));
        QVERIFY(row.header("X-Auth-Token").isEmpty());
        QVERIFY(row.url.query().startsWith(
            u"id=eq.7C9E6679-7425-40DE-944B-E07FC1F90AE7&select=id,workspace_id"_s));
        QCOMPARE(AIReportRequestChecks::probeUrl(base).toString(),
            u"http://127.0.0.1:5400//rest/v1/projects?select=id&limit=0"_s);
    }

    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("seconds");
        QTest::addRow("120") << QByteArray("120") << qint64(120);
        QTest::addRow("plus") << QByteArray("+30") << qint64(30);
        QTest::addRow("negative is unreadable") << QByteArray("-5") << qint64(60);
        QTest::addRow("fraction") << QByteArray("1.5") << qint64(60);
        QTest::addRow("http date") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << qint64(60);
        QTest::addRow("empty") << QByteArray() << qint64(60);
        QTest::addRow("past 64 bits") << QByteArray("99999999999999999999") << qint64(60);
    }
    void retryAfter()
    {
        QFETCH(QByteArray, header);
        QFETCH(qint64, seconds);
        QCOMPARE(AIReportExchange::retryAfterSeconds(header), seconds);
    }

    void statusTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AIReportError>("error");
        QTest::addRow("400 with text")
            << 400 << QByteArray(R"({"error":"Bad range"})") << AIReportError::invalidRequest(u"Bad range"_s);
        QTest::addRow("400 bare") << 400 << QByteArray()
                                  << AIReportError::invalidRequest(u"Invalid request parameters"_s);
        QTest::addRow("401 invalid key")
            << 401 << QByteArray(R"({"error":"Key revoked","error_type":"invalid_key"})")
            << AIReportError::apiKeyInvalid(u"Key revoked"_s);
        QTest::addRow("401 invalid key, no text")
            << 401 << QByteArray(R"({"error_type":"invalid_key"})") << AIReportError::notAuthenticated();
        QTest::addRow("401 other type") << 401 << QByteArray(R"({"error":"Expired","error_type":"auth"})")
                                        << AIReportError::notAuthenticated();
        QTest::addRow("409") << 409 << QByteArray() << AIReportError::concurrentGeneration();
        QTest::addRow("502") << 502 << QByteArray()
                             << AIReportError::serverError(u"AI service unavailable"_s);
        QTest::addRow("503 message") << 503 << QByteArray(R"({"message":"Maintenance"})")
                                     << AIReportError::serverError(u"Maintenance"_s);
        QTest::addRow("503 bare") << 503 << QByteArray()
                                  << AIReportError::serverError(u"Server error (503)"_s);
        QTest::addRow("504 bare") << 504 << QByteArray() << AIReportError::timeout();
        QTest::addRow("504 text") << 504 << QByteArray(R"({"error":"Gateway"})")
                                  << AIReportError::serverError(u"Gateway"_s);
        QTest::addRow("203") << 203 << QByteArray()
                             << AIReportError::unknown(u"Unexpected status code: 203"_s);
        QTest::addRow("418 text") << 418 << QByteArray(R"({"debug_error":"teapot"})")
                                  << AIReportError::unknown(u"teapot"_s);
    }
    void statusTable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(AIReportError, error);
        QCOMPARE(AIReportExchange::errorForStatus(status, {}, body), error);
    }

    void errorBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("message");
        using Text = std::optional<QString>;
        QTest::addRow("debug wins") << QByteArray(R"({"debug_error":"d","error":"e"})") << Text(u"d"_s);
        QTest::addRow("error") << QByteArray(R"({"error":"e"})") << Text(u"e"_s);
        QTest::addRow("message") << QByteArray(R"({"message":"m"})") << Text(u"m"_s);
        QTest::addRow("message with a code") << QByteArray(R"({"message":"m","code":3})") << Text();
        QTest::addRow("error object") << QByteArray(R"({"error":{"a":1}})") << Text();
        QTest::addRow("empty error before message")
            << QByteArray(R"({"error":"","message":"m"})") << Text(u""_s);
        QTest::addRow("empty object") << QByteArray("{}") << Text();
        QTest::addRow("array") << QByteArray(R"(["e"])") << Text();
        QTest::addRow("not json") << QByteArray("<html>") << Text();
    }
    void errorBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, message);
        QCOMPARE(AIReportRequestChecks::extractErrorMessage(body), message);
    }

    void reportlessAnswers()
    {
        QCOMPARE(AIReportExchange::errorForReportlessAnswer(R"({"message":"No entries"})", true, u"F"_s),
            AIReportError::emptyData(u"No entries"_s));
        QCOMPARE(
            AIReportExchange::errorForReportlessAnswer(R"({"message":"No entries","n":1})", true, u"F"_s),
            AIReportError::serverError(u"F"_s));
        QCOMPARE(
            AIReportExchange::errorForReportlessAnswer(R"({"message":"No entries","n":1})", false, u"F"_s),
            AIReportError::emptyData(u"No entries"_s));
        QCOMPARE(AIReportExchange::errorForReportlessAnswer("{}", false, u"No report returned"_s),
            AIReportError::serverError(u"No report returned"_s));
    }

    void validation_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QUuid>("workspace");
        QTest::addColumn<std::optional<QString>>("message");
        const QUuid workspace = minimalRequest().workspaceId;
        const QString endFirst = u"End date must be on or after the start date."_s;
        const QString tooLong = u"Date range cannot exceed 366 days. Please select a shorter range."_s;
        const QString future = u"Start date cannot be in the future."_s;
        using Text = std::optional<QString>;
        // "Now" is 10 March 2025, 12:00 in Berlin.
        QTest::addRow("same instant")
            << berlinAt(2025, 3, 1, 8) << berlinAt(2025, 3, 1, 8) << workspace << Text();
        QTest::addRow("end a second early")
            << berlinAt(2025, 3, 1, 8) << berlinAt(2025, 3, 1, 8).addSecs(-1) << workspace << Text(endFirst);
        QTest::addRow("366 days, late start, early end")
            << berlinAt(2024, 3, 1, 23, 59) << berlinAt(2025, 3, 2, 0, 1) << workspace << Text();
        QTest::addRow("367 days") << berlinAt(2024, 3, 1) << berlinAt(2025, 3, 3) << workspace
                                  << Text(tooLong);
        QTest::addRow("end first beats future")
            << berlinAt(2025, 4, 2) << berlinAt(2025, 4, 1) << workspace << Text(endFirst);
        QTest::addRow("too long beats future")
            << berlinAt(2025, 4, 1) << berlinAt(2026, 5, 1) << workspace << Text(tooLong);
        QTest::addRow("later today") << berlinAt(2025, 3, 10, 13) << berlinAt(2025, 3, 10, 14) << workspace
                                     << Text(future);
        QTest::addRow("end in the future")
            << berlinAt(2025, 3, 1) << berlinAt(2025, 4, 1) << workspace << Text();
        QTest::addRow("no workspace") << berlinAt(2025, 3, 1) << berlinAt(2025, 3, 2) << QUuid()
                                      << Text(AIReportRequestChecks::noWorkspaceMessage);
    }
    void validation()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QUuid, workspace);
        QFETCH(std::optional<QString>, message);
        QCOMPARE(AIReportRequestChecks::validationMessage(
                     start, end, workspace, berlinAt(2025, 3, 10, 12), berlin),
            message);
    }

    void intentRequests_data()
    {
        QTest::addColumn<GenerateAIReportIntent>("intent");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        GenerateAIReportIntent defaults;
        // Summer time began on 30 March 2025: a week back is still local midnight.
        QTest::addRow("defaults across spring")
            << defaults << berlinAt(2025, 4, 2, 10) << berlinAt(2025, 3, 26) << berlinAt(2025, 4, 2);
        GenerateAIReportIntent month;
        month.dateRange = DateRangeAppEnum::Last30Days;
        QTest::addRow("30 days across autumn")
            << month << berlinAt(2025, 11, 10, 0, 30) << berlinAt(2025, 10, 11) << berlinAt(2025, 11, 10);
        GenerateAIReportIntent quarter;
        quarter.dateRange = DateRangeAppEnum::Last90Days;
        QTest::addRow("90 days") << quarter << berlinAt(2025, 6, 1, 23) << berlinAt(2025, 3, 3)
                                 << berlinAt(2025, 6, 1);
    }
    void intentRequests()
    {
        QFETCH(GenerateAIReportIntent, intent);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const QUuid workspace = minimalRequest().workspaceId;
        const AIReportGenerationRequest request
            = intent.request(now, workspace, berlin, QLocale(QLocale::German));
        QCOMPARE(request.dateStart, start);
        QCOMPARE(request.dateStart.toTimeZone(berlin).time(), QTime(0, 0));
        QCOMPARE(request.dateEnd, end);
        QCOMPARE(request.workspaceId, workspace);
        QCOMPARE(request.reportType, AIReportType::User);
        QVERIFY(!request.deepAnalysis && !request.privacyMode && !request.hideFinancials);
        QVERIFY(request.asyncMode);
        QCOMPARE(request.templateVersion, 1);
        QCOMPARE(request.model, std::nullopt);
        QCOMPARE(request.timezone, u"Europe/Berlin"_s);
        QCOMPARE(request.locale, std::optional(u"de"_s));
    }

    void intentValues()
    {
        GenerateAIReportIntent intent;
        QCOMPARE(intent.parameterSummary(), u"Generate My Report report for Last 7 Days"_s);
        QCOMPARE(intent.request(berlinAt(2025, 3, 10), std::nullopt, berlin).workspaceId, QUuid());
        QCOMPARE(AIReportIntentValues::currentLocaleLanguageCode(QLocale::c()), std::nullopt);
        QCOMPARE(
            AIReportIntentValues::dateRangeFromRaw(u"last30"), std::optional(DateRangeAppEnum::Last30Days));
        QCOMPARE(AIReportIntentValues::dateRangeFromRaw(u"Last30"), std::nullopt);
    }

    void links_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<AIReportLink::Kind>("kind");
        QTest::addColumn<QString>("settings"); // type, range, deep, privacy of a generate link
        using K = AIReportLink::Kind;
        QTest::addRow("reports") << u"velto://reports"_s << K::ViewReports << QString();
        QTest::addRow("reports, slash") << u"velto://reports/"_s << K::ViewReports << QString();
        QTest::addRow("host case") << u"velto://Reports"_s << K::NotReportLink << QString();
        QTest::addRow("scheme case") << u"Velto://reports"_s << K::NotReportLink << QString();
        QTest::addRow("sign-in callback")
            << u"velto://oauth-callback?code=abc"_s << K::NotReportLink << QString();
        QTest::addRow("timer") << u"velto://timer/start"_s << K::NotReportLink << QString();
        QTest::addRow("generate defaults")
            << u"velto://reports/generate"_s << K::GenerateReport << u"user last7 0 0"_s;
        QTest::addRow("generate all")
            << u"velto://reports/generate?type=workspace&range=last90&deep=1&privacy=1"_s << K::GenerateReport
            << u"workspace last90 1 1"_s;
        QTest::addRow("unknown type") << u"velto://reports/generate?type=team"_s << K::Refused << QString();
        QTest::addRow("range case") << u"velto://reports/generate?range=Last7"_s << K::Refused << QString();
        QTest::addRow("deep true") << u"velto://reports/generate?deep=true"_s << K::Refused << QString();
        QTest::addRow("unknown path") << u"velto://reports/delete"_s << K::Refused << QString();
        QTest::addRow("view") << u"velto://reports/view?reportId=7c9e6679-7425-40de-944b-e07fc1f90ae7"_s
                              << K::ViewReportActivity << QString();
        QTest::addRow("new") << u"velto://reports/new"_s << K::NewReportActivity << QString();
        QTest::addRow("summarize") << u"velto://services/summarize"_s << K::SummarizeSelection << QString();
        QTest::addRow("generate from text")
            << u"velto://services/generate-report"_s << K::GenerateFromSelection << QString();
        QTest::addRow("unknown service") << u"velto://services/translate"_s << K::Refused << QString();
    }
    void links()
    {
        QFETCH(QString, url);
        QFETCH(AIReportLink::Kind, kind);
        QFETCH(QString, settings);
        const AIReportLink link = AIReportLink::parse(url);
        QCOMPARE(link.kind, kind);
        if (!settings.isEmpty()) {
            const GenerateAIReportIntent &intent = link.intent;
            QCOMPARE(QStringList({AIReportIntentValues::rawValue(intent.reportType),
                                     AIReportIntentValues::rawValue(intent.dateRange),
                                     QString::number(int(intent.deepAnalysis)),
                                     QString::number(int(intent.privacyMode))})
                         .join(u' '),
                settings);
        }
    }

    void excerpts()
    {
        const QString longText = QString(250, u'a');
        QCOMPARE(AIReportServicesProvider::excerpt(longText), QString(200, u'a'));
        QCOMPARE(AIReportServicesProvider::excerpt(QString(50, u'b')), QString(50, u'b'));
        // A letter with a combining accent is one character: the excerpt never splits it.
        const QString accented = QString(199, u'x') + u"e\u0301"_s + u"tail"_s;
        QCOMPARE(AIReportServicesProvider::excerpt(accented), QString(199, u'x') + u"e\u0301"_s);
        const QString family = QString(199, u'x') + u"👨‍👩‍👧"_s + u"z"_s;
        QCOMPARE(AIReportServicesProvider::excerpt(family), QString(199, u'x') + u"👨‍👩‍👧"_s);
    }

    void memoryLevels()
    {
        QCOMPARE(MemoryPressureSource::eventForLevel(0), MemoryPressureEvent::Normal);
        QCOMPARE(MemoryPressureSource::eventForLevel(49), MemoryPressureEvent::Normal);
        QCOMPARE(MemoryPressureSource::eventForLevel(50), MemoryPressureEvent::Warning);
        QCOMPARE(MemoryPressureSource::eventForLevel(100), MemoryPressureEvent::Warning);
        QCOMPARE(MemoryPressureSource::eventForLevel(255), MemoryPressureEvent::Critical);
    }

    void responses()
    {
        const GenerateAIReportResponse both = GenerateAIReportResponse::fromJson(QJsonDocument(
            QJsonObject {{u"report"_s, rowJson()}, {u"job_id"_s, u"j1"_s},
                {u"polling_url"_s, QJsonValue::Null},
                {u"cost_breakdown"_s, QJsonObject {{u"total_cost"_s, 0.25}}}}).toJson());
        QVERIFY(both.report);
        QCOMPARE(both.jobId, std::optional(u"j1"_s));
        QCOMPARE(both.costBreakdown->totalCost, std::optional(0.25));
        QVERIFY_THROWS_EXCEPTION(
            RemoteDecodingError, GenerateAIReportResponse::fromJson(R"({"polling_url":7})"));
        QVERIFY_THROWS_EXCEPTION(RemoteDecodingError, GenerateAIReportResponse::fromJson("not json"));
        const AIReportJobStatus status
            = AIReportJobStatus::fromEnvelope(R"({"status":{"status":"running","progress_pct":50}})");
        QCOMPARE(status.status, u"running"_s);
        QVERIFY_THROWS_EXCEPTION(
            RemoteDecodingError, AIReportJobStatus::fromEnvelope(R"({"state":"running"})"));
    }

    void builtReports_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<std::optional<double>>("cost");
        const QJsonValue gone = QJsonValue::Undefined;
        using Cost = std::optional<double>;
        QTest::addRow("request's kind and scope")
            << QJsonObject {} << u"Client Deep Dive - All - 3 Mar 2025 - 9 Mar 2025"_s << u"user"_s
            << QDate(2025, 3, 3) << Cost(0.5);
        QTest::addRow("row's version and names") << QJsonObject {{u"template_version"_s, 3},
            {u"client_name"_s, u"Acme"_s}, {u"project_name"_s, u"Site"_s}}
                                                 << u"Project Execution - Site - 3 Mar 2025 - 9 Mar 2025"_s
                                                 << u"user"_s << QDate(2025, 3, 3) << Cost(0.5);
        QTest::addRow("unknown type, unreadable day, own cost")
            << QJsonObject {{u"report_type"_s, u"team"_s}, {u"date_start"_s, u"03/03/2025"_s},
                   {u"estimated_cost"_s, 0.01}}
            << u"Client Deep Dive - All - 3 Mar 2025 - 9 Mar 2025"_s << u"workspace"_s << QDate(2025, 3, 3)
            << Cost(0.01);
        QTest::addRow("stamp start") << QJsonObject {{u"date_start"_s, u"2025-03-04T10:00:00.000Z"_s}}
                                     << u"Client Deep Dive - All - 4 Mar 2025 - 9 Mar 2025"_s << u"user"_s
                                     << QDate(2025, 3, 4) << Cost(0.5);
        QTest::addRow("no cost anywhere") << QJsonObject {{u"estimated_cost"_s, gone}}
                                          << u"Client Deep Dive - All - 3 Mar 2025 - 9 Mar 2025"_s
                                          << u"user"_s << QDate(2025, 3, 3) << Cost();
    }
    void builtReports()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(QDate, firstDay);
        QFETCH(std::optional<double>, cost);
        QJsonObject row = rowJson(changes);
        row.insert(u"is_archived"_s, true);
        AIReportGenerationRequest request = minimalRequest();
        request.dateStart = QDate(2025, 3, 3).startOfDay();
        const GeneratedReportFacts facts {0.9, u"local-composer"_s, std::nullopt,
            QTest::currentDataTag() == QByteArray("no cost anywhere") ? std::nullopt : std::optional(0.5)};
        const std::shared_ptr<AIReport> report = GeneratedReportBuilder::build(
            RemoteAIReport::fromJson(row), request, facts, QDateTime::currentDateTimeUtc());
        QCOMPARE(report->title(), title);
        QCOMPARE(report->reportType(), type);
        QCOMPARE(report->dateStart().toLocalTime().date(), firstDay);
        QCOMPARE(report->estimatedCost(), cost);
        QVERIFY(!report->isArchived());
        QVERIFY(report->isSyncedToCloud());
        QVERIFY(!report->syncPending());
        QCOMPARE(report->supabaseId(), std::optional(report->id()));
        QCOMPARE(report->qualityScore(), std::optional(0.9));
        QVERIFY(!report->wasModelFallback());
        QCOMPARE(report->createdAt(), QDateTime(QDate(2025, 3, 10), QTime(8, 0, 0, 123), Qt::UTC));
    }
};

QTEST_GUILESS_MAIN(AIReportValuesTest)
#include "tst_aireportvalues.moc"
