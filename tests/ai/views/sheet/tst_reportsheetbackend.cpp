// The report sheet's run against the local backend: a report is stored there and announced with
// its id; the stand-in's rate limit reaches the sheet and puts the request on the queue once, due
// when the backend's Retry-After says.
#include "AwaitBlocking.h"
#include "LocalBackendFixture.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportService.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class ReportSheetBackendTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LocalBackendFixture> m_backend;
    SystemClock m_clock;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<AIReportService> m_service;
    std::unique_ptr<Settings> m_settings;
    NotificationCenter m_center;
    ReportSheetSession m_session;

    void startBackend(int generationsPerWindow)
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.reportJobQueuedMs = 0;
        settings.reportJobRunningMs = 0;
        settings.reportGenerationsPerWindow = generationsPerWindow;
        settings.reportWindowSeconds = 600;
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        const QJsonObject ann = m_backend->signUp(u"ann@example.com"_s);
        const QString workspace = m_backend->createWorkspace(ann, u"Studio"_s);
        const QString token = LocalBackendFixture::accessToken(ann);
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
        // An hour today, which "This Week" names as its last day.
        const QDateTime started = QDate::currentDate().startOfDay().toUTC().addSecs(60);
        add(u"time_entries"_s,
            {{u"user_id"_s, LocalBackendFixture::userId(ann)}, {u"task_id"_s, task},
                {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                {u"duration_seconds"_s, 3600}, {u"is_billable"_s, true}});
        m_client = std::make_unique<SupabaseClient>(
            m_backend->backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        awaitBlocking(m_client->auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        m_store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, AIReport>());
        m_service = std::make_unique<AIReportService>(m_client.get(), &m_clock);
        m_settings = std::make_unique<Settings>(m_dir.filePath(u"settings.ini"_s));
        m_session = {true, QUuid::fromString(LocalBackendFixture::userId(ann)), UserRole::Owner,
            QUuid::fromString(workspace)};
    }

    std::unique_ptr<ReportGenerationSheetModel> sheet()
    {
        ReportGenerationSheetModel::Dependencies deps;
        deps.context = &m_store->mainContext();
        deps.service = m_service.get();
        deps.center = &m_center;
        deps.settings = m_settings.get();
        deps.clock = &m_clock;
        deps.session = [this] { return m_session; };
        auto made = std::make_unique<ReportGenerationSheetModel>(deps);
        made->handleAppear();
        return made;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_service.reset();
        m_store.reset();
        m_client.reset();
        m_backend.reset();
    }

    void aReportIsStoredAndAnnounced()
    {
        startBackend(5);
        QStringList announced;
        auto observation = m_center.observe(AppNotificationName::aiReportGenerationFinished, this,
            [&](const AppNotification &n) { announced.append(n.userInfo.value(u"reportId"_s).toString()); });
        auto first = sheet();
        first->generate();
        QTRY_VERIFY_WITH_TIMEOUT(announced.size() == 1 || first->generationError(), 20000);
        QVERIFY2(!first->generationError(), qPrintable(first->errorText()));
        const std::vector<AIReport *> stored = m_store->mainContext().fetch<AIReport>();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(announced.first(), UuidText::upper(stored.front()->id()));
        QCOMPARE(m_backend->rowCount(u"ai_reports"_s), 1);
        QVERIFY(stored.front()->content().contains(u"Homepage layout"_s));
    }

    void theRateLimitReachesTheSheetAndTheQueueOnce()
    {
        startBackend(1);
        QStringList announced;
        auto observation = m_center.observe(AppNotificationName::aiReportGenerationFinished, this,
            [&](const AppNotification &n) { announced.append(n.userInfo.value(u"reportId"_s).toString()); });
        sheet()->generate();
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 20000);

        auto second = sheet();
        second->setDeepAnalysis(true);
        second->generate();
        // Tried three times, two and four seconds apart.
        const QDateTime before = m_clock.now();
        QTRY_VERIFY_WITH_TIMEOUT(second->generationError().has_value(), 20000);
        const QDateTime after = m_clock.now();
        const AIReportError error = *second->generationError();
        QCOMPARE(error.kind(), AIReportError::Kind::RateLimited);
        QVERIFY(error.retryAfter() > 0 && error.retryAfter() <= 600);
        QVERIFY(second->rateLimited());
        QVERIFY(!second->canGenerate());
        const QList<QueuedReportRequest> queued = m_service->generationQueue()->pendingRequests();
        QCOMPARE(queued.size(), 1);
        QVERIFY(queued[0].executeAfter >= before.addSecs(error.retryAfter()));
        QVERIFY(queued[0].executeAfter <= after.addSecs(error.retryAfter()));
        QVERIFY(queued[0].request.deepAnalysis);
        QCOMPARE(m_backend->rowCount(u"ai_reports"_s), 1);
        QCOMPARE(announced.size(), 1);
    }
};

QTEST_MAIN(ReportSheetBackendTest)
#include "tst_reportsheetbackend.moc"
