// The report sheet's model over a real store and a report service talking to a scripted server:
// set-up from the settings, the assistant's preset, the change handlers, the live count, and the
// run after the sheet has closed (announced, re-queued, reported only while the sheet exists).
#include "../../AITestMetaTypes.h"
#include "AIReportFlowFixture.h"
#include "EventLoopWaits.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray sheetGenerateFunction = "/functions/v1/generate-ai-report";
const QTimeZone modelZone("Europe/Berlin");

QDateTime sheetAt(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), modelZone);
}

} // namespace

class ReportSheetModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AIReportFlowFixture> f;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<Settings> m_settings;
    NotificationCenter m_center;
    ReportSheetSession m_session;
    Client *m_acme = nullptr;
    Client *m_birch = nullptr;
    Project *m_site = nullptr;
    Project *m_app = nullptr;
    Project *m_loose = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<ReportGenerationSheetModel> sheet()
    {
        ReportGenerationSheetModel::Dependencies deps;
        deps.context = &context();
        deps.service = f->service.get();
        deps.center = &m_center;
        deps.settings = m_settings.get();
        deps.clock = &f->clock;
        deps.session = [this] { return m_session; };
        deps.zone = modelZone;
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        auto made = std::make_unique<ReportGenerationSheetModel>(deps);
        made->handleAppear();
        return made;
    }

    TimeEntry *entry(const QDateTime &started, std::optional<QUuid> user = std::nullopt)
    {
        TimeEntry *made = context().insert(TimeEntry::make({.startedAt = started,
            .endedAt = started.addSecs(1800),
            .userId = user.value_or(AIReportFlowFixture::userId),
            .workspaceId = AIReportFlowFixture::workspaceId}));
        context().save(u"entry"_s);
        return made;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AIReportFlowFixture>();
        f->clock.setNow(sheetAt(12, 15));
        m_store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, AIReport>());
        m_settings
            = std::make_unique<Settings>(m_dir.filePath(u"s-%1.ini"_s.arg(QUuid::createUuid().toString())));
        m_session = {true, AIReportFlowFixture::userId, UserRole::Member, AIReportFlowFixture::workspaceId};
        const QUuid ws = AIReportFlowFixture::workspaceId;
        m_acme = context().insert(
            Client::make({.supabaseId = QUuid::createUuid(), .workspaceId = ws, .name = u"Acme Labs"_s}));
        m_birch = context().insert(Client::make({.workspaceId = ws, .name = u"Birch"_s}));
        context().insert(Client::make({.workspaceId = ws, .name = u"Archived"_s, .isArchived = true}));
        m_site = context().insert(Project::make(
            {.workspaceId = ws, .name = u"Site"_s, .colorHex = u"#112233"_s, .client = m_acme}));
        m_app = context().insert(Project::make({.workspaceId = ws, .name = u"App"_s, .client = m_birch}));
        m_loose = context().insert(Project::make({.workspaceId = ws, .name = u"Internal Site"_s}));
        // Another workspace the person opened: the store keeps it, the sheet never offers it.
        const QUuid elsewhere = QUuid::createUuid();
        Client *zeta = context().insert(Client::make({.workspaceId = elsewhere, .name = u"Zeta"_s}));
        context().insert(Project::make({.workspaceId = elsewhere, .name = u"Zeta Site"_s, .client = zeta}));
        context().save(u"taxonomy"_s);
    }
    void cleanup()
    {
        f.reset();
        m_store.reset();
    }

    void setUpFollowsTheStoredDefaults()
    {
        m_settings->setValue(u"aiDefaultPrivacyMode"_s, true);
        m_settings->setValue(u"aiReportDetailLevel"_s, u"detailed"_s);
        auto model = sheet();
        QVERIFY(model->privacyMode());
        QVERIFY(model->deepAnalysis());
        QVERIFY(!model->hideFinancials());
        QCOMPARE(model->datePreset(), u"thisWeek"_s);
        QCOMPARE(model->reportType(), u"user"_s);
        QCOMPARE(model->customStartDate(), sheetAt(5, 15));
        QCOMPARE(model->clientRows().size(), 2);
        QCOMPARE(model->clientMenuLabel(), u"All Clients"_s);
        QCOMPARE(model->projectMenuLabel(), u"All Projects"_s);
        QVERIFY(model->canGenerate());
    }

    void presetsFromTheAssistant_data()
    {
        QTest::addColumn<std::optional<QString>>("client");
        QTest::addColumn<std::optional<QString>>("project");
        QTest::addColumn<QString>("clientLabel");
        QTest::addColumn<QString>("projectLabel");
        const std::optional<QString> none;
        QTest::newRow("client only") << std::optional(u" acme "_s) << none << u"Acme Labs"_s
                                     << u"All Projects"_s;
        QTest::newRow("client and its project")
            << std::optional(u"acme"_s) << std::optional(u"SITE"_s) << u"Acme Labs"_s << u"Site"_s;
        QTest::newRow("project of another client")
            << std::optional(u"acme"_s) << std::optional(u"App"_s) << u"Acme Labs"_s << u"All Projects"_s;
        QTest::newRow("project only brings its client")
            << none << std::optional(u"app"_s) << u"Birch"_s << u"App"_s;
        QTest::newRow("another workspace's project is not picked")
            << none << std::optional(u"zeta site"_s) << u"All Clients"_s << u"All Projects"_s;
        QTest::newRow("another workspace's client falls back to the project") << std::optional(
            u"zeta"_s) << std::optional(u"internal"_s) << u"All Clients"_s << u"Internal Site"_s;
    }
    void presetsFromTheAssistant()
    {
        QFETCH(std::optional<QString>, client);
        QFETCH(std::optional<QString>, project);
        QFETCH(QString, clientLabel);
        QFETCH(QString, projectLabel);
        f->service->setPendingPreset(NeloReportPreset {client, project, std::nullopt, std::nullopt});
        auto model = sheet();
        QCOMPARE(model->clientMenuLabel(), clientLabel);
        QCOMPARE(model->projectMenuLabel(), projectLabel);
        QVERIFY(!f->service->pendingPreset());
        QCOMPARE(model->datePreset(), u"thisWeek"_s);
    }

    void presetDates()
    {
        f->service->setPendingPreset(
            NeloReportPreset {std::nullopt, std::nullopt, sheetAt(13, 0), std::nullopt});
        auto later = sheet();
        QCOMPARE(later->datePreset(), u"custom"_s);
        QCOMPARE(later->customStartDate(), sheetAt(13, 0));
        QCOMPARE(later->customEndDate(), sheetAt(13, 0));
        QCOMPARE(later->validationError(), std::optional(u"Start date cannot be in the future."_s));
        QVERIFY(!later->canGenerate());

        f->service->setPendingPreset(
            NeloReportPreset {std::nullopt, std::nullopt, std::nullopt, sheetAt(1, 0)});
        auto endOnly = sheet();
        QCOMPARE(endOnly->datePreset(), u"thisWeek"_s);
        QCOMPARE(endOnly->customEndDate(), sheetAt(12, 15));
    }

    void handlersKeepTheSheetConsistent()
    {
        auto model = sheet();
        model->selectPresentationStyle(u"clientFocused"_s);
        QCOMPARE(model->validationErrorText(), u"Client Focused layout requires a selected client."_s);
        QCOMPARE(model->layoutHint(), u"Select a client to use the Client Focused layout."_s);
        QVERIFY(!model->canGenerate());
        model->chooseClient(UuidText::upper(m_acme->id()));
        QVERIFY(model->validationErrorText().isEmpty());
        QVERIFY(model->canGenerate());
        // The project menu offers only the client's projects; a new client drops the project.
        QCOMPARE(model->projectRows().size(), 1);
        model->chooseProject(UuidText::upper(m_site->id()));
        QCOMPARE(model->projectMenuLabel(), u"Site"_s);
        model->chooseClient(UuidText::upper(m_birch->id()));
        QCOMPARE(model->projectMenuLabel(), u"All Projects"_s);
        model->selectPresentationStyle(u"projectFocused"_s);
        QCOMPARE(model->layoutHint(), u"Select a project to use the Project Focused layout."_s);
        model->clearScope();
        QVERIFY(!model->hasScope());
        QCOMPARE(model->projectRows().size(), 3);

        // Leaving the custom range clears a layout message without checking again.
        model->selectDatePreset(u"custom"_s);
        QCOMPARE(model->validationErrorText(), u"Project Focused layout requires a selected project."_s);
        model->selectDatePreset(u"thisMonth"_s);
        QVERIFY(model->validationErrorText().isEmpty());

        // Picked days count from their start; the end never lies before the start's day.
        model->selectDatePreset(u"custom"_s);
        model->pickCustomStart(sheetAt(10, 17, 45));
        QCOMPARE(model->customStartDate(), sheetAt(10, 0));
        model->pickCustomEnd(sheetAt(2, 9));
        QCOMPARE(model->customEndDate(), sheetAt(10, 0));
    }

    void onlyTheOwnerStartsTeamReports()
    {
        m_session.role = UserRole::Admin;
        auto model = sheet();
        QVERIFY(!model->teamAllowed());
        model->selectReportType(u"workspace"_s);
        QCOMPARE(model->reportType(), u"user"_s);
        m_session.role = UserRole::Owner;
        model->refreshSession();
        model->selectReportType(u"workspace"_s);
        QCOMPARE(model->reportType(), u"workspace"_s);
        QVERIFY(model->canGenerate());
    }

    void theCountFollowsTheStoreAndTheSession()
    {
        entry(sheetAt(9, 0));
        TimeEntry *today = entry(sheetAt(12, 14));
        entry(sheetAt(12, 10), QUuid::createUuid());
        auto model = sheet();
        QCOMPARE(model->cachedEntryCount(), qint64(2));
        QCOMPARE(model->entryCountText(), u"2 time entries in range"_s);
        QSignalSpy changed(model.get(), &ReportGenerationSheetModel::changed);
        today->setStartedAt(sheetAt(2, 9));
        context().save(u"moved"_s);
        QCOMPARE(model->cachedEntryCount(), qint64(1));
        QVERIFY(!changed.isEmpty());
        m_session.role = UserRole::Admin;
        model->refreshSession();
        QCOMPARE(model->cachedEntryCount(), qint64(2));
        m_session.workspaceId.reset();
        model->refreshSession();
        QCOMPARE(model->cachedEntryCount(), qint64(0));
        QVERIFY(model->entryCountText().isEmpty());
    }

    void generatingClosesTheSheetAndAnnouncesTheReport()
    {
        const QUuid reportId = QUuid::createUuid();
        f->server.script(
            sheetGenerateFunction, {{200, f->json({{u"report"_s, AIReportFlowFixture::row(reportId)}})}});
        QStringList announced;
        auto observation = m_center.observe(AppNotificationName::aiReportGenerationFinished, this,
            [&](const AppNotification &n) { announced.append(n.userInfo.value(u"reportId"_s).toString()); });
        auto model = sheet();
        model->chooseClient(UuidText::upper(m_birch->id()));
        QSignalSpy dismissed(model.get(), &ReportGenerationSheetModel::dismissed);
        model->generate();
        QCOMPARE(dismissed.size(), 1);
        QTRY_COMPARE(announced, QStringList {UuidText::upper(reportId)});
        const QJsonObject sent
            = QJsonDocument::fromJson(f->server.requestsTo(sheetGenerateFunction).first().body).object();
        QCOMPARE(sent.value(u"client_name"_s).toString(), u"Birch"_s);
        QVERIFY(!sent.contains(u"client_id"_s) || sent.value(u"client_id"_s).isNull());
        QVERIFY(!model->generationError());
    }

    void withoutAWorkspaceNothingIsSent()
    {
        m_session.workspaceId.reset();
        auto model = sheet();
        QSignalSpy dismissed(model.get(), &ReportGenerationSheetModel::dismissed);
        model->generate();
        QCOMPARE(dismissed.size(), 0);
        QVERIFY(EventLoopWaits::settleNetwork(*f->client->network()));
        QVERIFY(f->server.requestsTo(sheetGenerateFunction).isEmpty());
    }

    void aRateLimitedRunIsQueuedOnce()
    {
        f->server.script(sheetGenerateFunction, {{429, "", {{"Retry-After", "90"}}}});
        auto model = sheet();
        model->generate();
        QTRY_COMPARE(f->service->progressStage().kind(), AIReportProgressStage::Kind::Retrying);
        f->clock.advance(2000);
        QTRY_COMPARE(f->service->retryAttemptCount(), 2);
        f->clock.advance(4000);
        QTRY_VERIFY(model->generationError());
        QCOMPARE(*model->generationError(), AIReportError::rateLimited(90));
        QCOMPARE(model->errorText(), AIReportError::rateLimited(90).description());
        QVERIFY(model->errorIsTemporary());
        QVERIFY(model->rateLimited());
        QCOMPARE(model->rateLimitWaitText(), u"Please wait 1 minute before generating another report."_s);
        QCOMPARE(model->rateLimitQuotaText(), u"0 requests remaining this period"_s);
        const QList<QueuedReportRequest> queued = f->service->generationQueue()->pendingRequests();
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued[0].executeAfter, f->clock.now().addSecs(90));
        QCOMPARE(queued[0].request.asyncMode, true);
    }

    void aTimeOutLeavesTheQueueAlone()
    {
        f->server.script(sheetGenerateFunction, {{504, ""}});
        auto model = sheet();
        model->generate();
        QTRY_COMPARE(f->service->progressStage().kind(), AIReportProgressStage::Kind::Retrying);
        f->clock.advance(2000);
        QTRY_COMPARE(f->service->retryAttemptCount(), 2);
        f->clock.advance(4000);
        QTRY_VERIFY(model->generationError());
        QCOMPARE(*model->generationError(), AIReportError::timeout());
        QCOMPARE(f->service->generationQueue()->count(), 0);
    }

    void theRunOutlivesTheSheet()
    {
        f->server.script(sheetGenerateFunction, {{504, ""}});
        auto model = sheet();
        model->generate();
        QTRY_COMPARE(f->service->progressStage().kind(), AIReportProgressStage::Kind::Retrying);
        model.reset();
        f->clock.advance(2000);
        QTRY_COMPARE(f->service->retryAttemptCount(), 2);
        f->clock.advance(4000);
        QTRY_COMPARE(f->service->progressStage().kind(), AIReportProgressStage::Kind::Failed);
        // A new sheet shows the service's error.
        auto next = sheet();
        QCOMPARE(next->errorText(), AIReportError::timeout().description());
        QVERIFY(next->errorIsTemporary());
        QVERIFY(!next->generationError());
    }
};

QTEST_MAIN(ReportSheetModelTest)
#include "tst_reportsheetmodel.moc"
