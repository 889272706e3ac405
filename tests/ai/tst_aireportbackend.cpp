// Report generation against the local backend: both ways a report arrives, the rate limit and
// the queued run after it, the intent on the current workspace, and what a change of user, a
// deleted report and a failed save leave behind.
#include "AwaitBlocking.h"
#include "LocalBackendFixture.h"
#include "ai/AIReportCacheService.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportIntents.h"
#include "ai/AIReportNotificationCenter.h"
#include "ai/AIReportService.h"
#include "ai/AIReportSystemIntegration.h"
#include "models/AIReport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/notifications/ManualUserNotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

class AIReportBackendTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QUuid m_workspace;
    SystemClock m_clock;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<ModelContainer> m_store;

    void startBackend(int generationsPerWindow = 5, int windowSeconds = 600)
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.reportJobQueuedMs = 0;
        settings.reportJobRunningMs = 0;
        settings.reportGenerationsPerWindow = generationsPerWindow;
        settings.reportWindowSeconds = windowSeconds;
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        const QString workspace = m_backend->createWorkspace(m_ann, u"Studio"_s);
        m_workspace = QUuid::fromString(workspace);
        const QString token = LocalBackendFixture::accessToken(m_ann);
        const auto add = [&](const QString &table, QJsonObject row) {
            row.insert(u"workspace_id"_s, workspace);
            return m_backend->post(u"/rest/v1/"_s + table, row, token, {{"Prefer", "return=representation"}})
                .array()
                .first()
                .toObject()
                .value(u"id"_s)
                .toString();
        };
        const QString client = add(u"clients"_s, {{u"name"_s, u"Birchwood"_s}});
        const QString project = add(u"projects"_s,
            {{u"client_id"_s, client}, {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#112233"_s}});
        const QString task = add(u"tasks"_s, {{u"project_id"_s, project}, {u"name"_s, u"Homepage layout"_s}});
        // Two entries on the task today, an hour each.
        const QDateTime morning = QDate::currentDate().startOfDay().toUTC().addSecs(60);
        for (int i = 0; i < 2; ++i) {
            const QDateTime started = morning.addSecs(i * 3600);
            add(u"time_entries"_s,
                {{u"user_id"_s, LocalBackendFixture::userId(m_ann)}, {u"task_id"_s, task},
                    {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                    {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                    {u"duration_seconds"_s, 3600}, {u"is_billable"_s, true}});
        }
        m_client = std::make_unique<SupabaseClient>(
            m_backend->backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        awaitBlocking(m_client->auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        m_store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport>());
    }

    AIReportGenerationRequest request(bool async) const
    {
        GenerateAIReportIntent intent;
        AIReportGenerationRequest made = intent.request(m_clock.now(), m_workspace);
        made.dateEnd = QDate::currentDate().addDays(1).startOfDay();
        made.dateStart = QDate::currentDate().startOfDay();
        made.asyncMode = async;
        return made;
    }

    int serverReports() { return m_backend->rowCount(u"ai_reports"_s); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup()
    {
        m_store.reset();
        m_client.reset();
        m_backend.reset();
    }

    void bothWaysEndInAStoredReport_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addRow("at once") << false;
        QTest::addRow("through a job") << true;
    }
    void bothWaysEndInAStoredReport()
    {
        QFETCH(bool, async);
        startBackend();
        AIReportService service(m_client.get(), &m_clock);
        AIReport *report
            = awaitBlocking(service.generate(request(async), m_store->mainContext(), true, false));
        QVERIFY(report);
        const QString day = QLocale().toString(QDate::currentDate(), u"d MMM yyyy"_s);
        const QString nextDay = QLocale().toString(QDate::currentDate().addDays(1), u"d MMM yyyy"_s);
        QCOMPARE(report->title(), u"Full Portfolio - All - %1 - %2"_s.arg(day, nextDay));
        QVERIFY(report->content().contains(u"Homepage layout"_s));
        QVERIFY(report->content().contains(u"2.00"_s) || report->content().contains(u"2.0"_s));
        QCOMPARE(report->workspaceId(), m_workspace);
        QCOMPARE(report->userId(), QUuid::fromString(LocalBackendFixture::userId(m_ann)));
        QCOMPARE(report->modelUsed(), u"default"_s);
        QVERIFY(report->isSyncedToCloud());
        QCOMPARE(report->actualModelUsed(), std::optional(u"local-composer"_s));
        QCOMPARE(report->estimatedCost(), std::optional(0.0));
        QCOMPARE(service.monthlyReportCount(), 1);
        QCOMPARE(serverReports(), 1);
        QCOMPARE(m_store->mainContext().hasChanges(), false);
        QCOMPARE(service.progressText(), u"Ready"_s);
    }

    void refusalsOfTheBackend()
    {
        startBackend();
        AIReportService service(m_client.get(), &m_clock);
        AIReportGenerationRequest foreign = request(false);
        foreign.workspaceId = QUuid::createUuid();
        try {
            awaitBlocking(service.generate(foreign, m_store->mainContext(), true, false));
            QFAIL("a foreign workspace was accepted");
        } catch (const AIReportError &error) {
            QCOMPARE(error.kind(), AIReportError::Kind::Unknown);
            QCOMPARE(error.text(), u"You are not a member of this workspace"_s);
        }
        // A period without entries is empty data, not a failure to retry.
        AIReportGenerationRequest empty = request(true);
        empty.dateStart = QDate::currentDate().addDays(-30).startOfDay();
        empty.dateEnd = QDate::currentDate().addDays(-20).startOfDay();
        try {
            awaitBlocking(service.generate(empty, m_store->mainContext(), true, false));
            QFAIL("an empty period gave a report");
        } catch (const AIReportError &error) {
            QCOMPARE(
                error, AIReportError::emptyData(u"No time entries found for the specified date range."_s));
        }
        QCOMPARE(service.retryAttemptCount(), 0);
    }

    void aRateLimitedRequestRunsOnceTheWaitIsOver()
    {
        startBackend(1, 2);
        AIReportService service(m_client.get(), &m_clock);
        QVERIFY(awaitBlocking(service.generate(request(false), m_store->mainContext(), false, false)));
        AIReportGenerationRequest second = request(false);
        second.deepAnalysis = true;
        qint64 wait = 0;
        try {
            awaitBlocking(service.generate(second, m_store->mainContext(), false, false));
            QFAIL("the second generation passed the limit");
        } catch (const AIReportError &error) {
            QCOMPARE(error.kind(), AIReportError::Kind::RateLimited);
            wait = error.retryAfter();
        }
        QVERIFY(wait >= 1 && wait <= 2);
        QVERIFY(service.isRateLimited());
        // As the generation sheet does; the application's runner takes it from there.
        ManualUserNotificationCenter desktop;
        NotificationCenter center;
        Settings settings(m_dir.filePath(u"settings.ini"_s));
        AIReportSystemIntegration::Dependencies deps;
        deps.client = m_client.get();
        deps.clock = &m_clock;
        deps.center = &center;
        deps.settings = &settings;
        AIReportSystemIntegration reports(deps);
        reports.attach(&m_store->mainContext(), &desktop, [this] { return std::optional(m_workspace); });
        AIReportService *appService = reports.service();
        QList<bool> processing;
        connect(appService->generationQueue(), &AIReportGenerationQueue::isProcessingQueueChanged, this,
            [&] { processing.append(appService->generationQueue()->isProcessingQueue()); });
        appService->generationQueue()->enqueue(second, m_clock.now().addSecs(wait), m_clock.now());
        QTRY_COMPARE_WITH_TIMEOUT(serverReports(), 2, 15000);
        QTRY_COMPARE(appService->generationQueue()->count(), 0);
        QTRY_COMPARE(processing, (QList<bool> {true, false}));
        QCOMPARE(m_store->mainContext().fetch<AIReport>().size(), std::size_t(2));
        QCOMPARE(desktop.deliveredRequests().last().title, u"AI report ready"_s);
    }

    void theIntentReportsOnTheCurrentWorkspace()
    {
        startBackend();
        ManualUserNotificationCenter desktop;
        NotificationCenter center;
        Settings settings(m_dir.filePath(u"intent.ini"_s));
        AIReportSystemIntegration::Dependencies deps;
        deps.client = m_client.get();
        deps.clock = &m_clock;
        deps.center = &center;
        deps.settings = &settings;
        AIReportSystemIntegration reports(deps);
        std::optional<QUuid> current;
        reports.attach(&m_store->mainContext(), &desktop, [&current] { return current; });
        try {
            awaitBlocking(reports.performGenerateIntent({}));
            QFAIL("a report without a workspace");
        } catch (const AIReportError &error) {
            QCOMPARE(error.description(), u"No workspace selected. Please select a workspace first."_s);
        }
        QCOMPARE(serverReports(), 0);
        current = m_workspace;
        const QString first = awaitBlocking(reports.performGenerateIntent({}));
        const QString second = awaitBlocking(reports.performGenerateIntent({}));
        // Each run's service starts with an empty cache: both reach the backend.
        QCOMPARE(serverReports(), 2);
        QVERIFY(first != second);
        QCOMPARE(first, first.toUpper());
        AIReport *report = m_store->mainContext().find<AIReport>(QUuid::fromString(first));
        QVERIFY(report);
        QCOMPARE(report->workspaceId(), m_workspace);
        QCOMPARE(report->reportType(), u"user"_s);
        QCOMPARE(desktop.deliveredRequests().first().title, u"AI report failed"_s);
        QCOMPARE(desktop.deliveredRequests().last().title, u"AI report ready"_s);
        QCOMPARE(desktop.deliveredRequests().last().body, report->title());
    }

    void aNewUserFindsNothingOfTheLastOne()
    {
        startBackend();
        AIReportService service(m_client.get(), &m_clock);
        service.setSignedInUser(QUuid::fromString(LocalBackendFixture::userId(m_ann)));
        QVERIFY(awaitBlocking(service.generate(request(false), m_store->mainContext(), false, false)));
        service.generationQueue()->enqueue(request(true), m_clock.now().addSecs(60), m_clock.now());
        QCOMPARE(service.cacheService()->count(), 1);
        service.setSignedInUser(QUuid::createUuid());
        QCOMPARE(service.cacheService()->count(), 0);
        QCOMPARE(service.generationQueue()->count(), 0);
        // A generation that was under way for the one before stores nothing.
        AIReportGenerationRequest deep = request(true);
        deep.deepAnalysis = true;
        auto running = service.generate(deep, m_store->mainContext(), false, false);
        service.setSignedInUser(std::nullopt);
        try {
            awaitBlocking(std::move(running));
            QFAIL("a report crossed users");
        } catch (const AIReportError &error) {
            QCOMPARE(error, AIReportError::cancelled());
        }
        QCOMPARE(m_store->mainContext().fetch<AIReport>().size(), std::size_t(1));
    }

    void aDeletedReportIsAskedForAgain()
    {
        startBackend();
        AIReportService service(m_client.get(), &m_clock);
        AIReport *report
            = awaitBlocking(service.generate(request(false), m_store->mainContext(), false, false));
        m_store->mainContext().remove(report);
        m_store->mainContext().save(u"delete report"_s);
        QCOMPARE(service.lastGeneratedReport(), nullptr);
        AIReport *again
            = awaitBlocking(service.generate(request(false), m_store->mainContext(), false, false));
        QVERIFY(again);
        QCOMPARE(serverReports(), 2);
    }

    void aFailedSaveLeavesNothing()
    {
        startBackend();
        m_store = ModelContainer::open(
            StoreConfiguration::file(m_dir.filePath(u"store.sqlite"_s)), modelTypes<AIReport>());
        AIReportService service(m_client.get(), &m_clock);
        // Another connection holds the write lock: the report's save fails.
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(m_dir.filePath(u"store.sqlite"_s)).constData(), &other);
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        try {
            awaitBlocking(service.generate(request(false), m_store->mainContext(), false, false));
            QFAIL("the save was expected to fail");
        } catch (const AIReportError &error) {
            QCOMPARE(error.kind(), AIReportError::Kind::Unknown);
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY(!m_store->mainContext().hasChanges());
        QCOMPARE(m_store->mainContext().fetch<AIReport>().size(), std::size_t(0));
        QCOMPARE(service.lastGeneratedReport(), nullptr);
        QCOMPARE(service.cacheService()->count(), 0);
        QCOMPARE(service.monthlyReportCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AIReportBackendTest)
#include "tst_aireportbackend.moc"
