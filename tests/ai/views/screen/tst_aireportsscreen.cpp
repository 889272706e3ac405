// The reports screen against the local backend: what appearing, a workspace switch and the
// app-wide notifications do; deletion with undo, refused and offline deletes, batches; exports
// through a save panel the test answers; Cancel of a generation waiting on its job.
#include "ScreenFixture.h"
#include "ai/AIReportCacheService.h"
#include "ai/AIReportCrossAreaIntegration.h"
#include "ai/ReportDeletion.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/sheet/ReportGenerationRun.h"
#include "platform/foundation/AppNotificationName.h"

#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// A save panel that answers each request with the next location of its list (none: cancel).
class QueuedSavePanel final : public SavePanel {
public:
    QList<std::optional<QUrl>> answers;
    QList<SavePanelRequest> requests;
    QStringList failures;

    void chooseDestination(const SavePanelRequest &request, Answer reply) override
    {
        requests.append(request);
        reply(answers.isEmpty() ? std::nullopt : answers.takeFirst());
    }
    void showSaveFailed(const QString &reason) override { failures.append(reason); }
};

} // namespace

class ReportsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QJsonObject m_bob;
    QUuid m_workspace;
    QUuid m_other;

    std::unique_ptr<ScreenDevice> device(const QJsonObject &person, const QUuid &workspace)
    {
        auto made
            = std::make_unique<ScreenDevice>(m_backend->backend().port(), QDateTime::currentDateTimeUtc());
        made->signIn(person.value(u"user"_s).toObject().value(u"email"_s).toString(), workspace);
        return made;
    }

    /// A report on the server, made by `person` in `workspace`; its id.
    QUuid serverReport(const QJsonObject &person, const QUuid &workspace, const QString &title)
    {
        const QUuid id = QUuid::createUuid();
        const QJsonObject row {{u"id"_s, UuidText::lower(id)},
            {u"workspace_id"_s, UuidText::lower(workspace)},
            {u"user_id"_s, LocalBackendFixture::userId(person)}, {u"report_type"_s, u"user"_s},
            {u"title"_s, title}, {u"content"_s, u"# "_s + title + u"\n\nBody"_s}, {u"summary"_s, u"Short"_s},
            {u"date_start"_s, u"2025-03-03"_s}, {u"date_end"_s, u"2025-03-09"_s},
            {u"model_used"_s, u"default"_s}};
        const Reply reply = m_backend->post(u"/rest/v1/ai_reports"_s, row,
            LocalBackendFixture::accessToken(person), {{"Prefer", "return=representation"}});
        if (reply.status != 201)
            qWarning() << "insert failed" << reply.status << reply.body;
        return id;
    }

    bool archivedOnServer(const QUuid &id)
    {
        const localbackend::SqlRows rows = m_backend->backend().database().query(
            u"SELECT is_archived FROM ai_reports WHERE id = ?"_s, {UuidText::lower(id)});
        return !rows.rows.isEmpty() && rows.rows.first().first().toInt() != 0;
    }

    static QList<QUuid> listed(ScreenDevice &device)
    {
        QList<QUuid> ids;
        for (const AIReport *report : device.screen->filteredReports())
            ids.append(report->id());
        return ids;
    }

    static int rowOf(ScreenDevice &device, const QUuid &id) { return device.screen->rows()->rowOf(id); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void init()
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.extraSchemaFiles.clear();
        // A job stays queued until the test is over.
        settings.reportJobQueuedMs = 600000;
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_bob = m_backend->signUp(u"bob@example.com"_s);
        m_workspace = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
        m_other = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Side"_s));
        m_backend->join(m_ann, UuidText::lower(m_workspace), m_bob);
    }
    void cleanup() { m_backend.reset(); }

    void appearingPullsAndSwitchingWorkspaceStartsOver()
    {
        const QUuid week = serverReport(m_ann, m_workspace, u"Week"_s);
        const QUuid side = serverReport(m_ann, m_other, u"Side week"_s);
        auto ann = device(m_ann, m_workspace);
        QCOMPARE(ann->screen->listState(), u"loading"_s);
        QVERIFY(ann->settle());
        ann->screen->appear();
        QVERIFY(ann->screen->isCountingDown());
        QVERIFY(ann->settle());
        QCOMPARE(listed(*ann), QList<QUuid> {week});
        QCOMPARE(ann->screen->listState(), u"list"_s);
        // Monthly usage counts the workspace's reports of the month, whatever the search shows.
        QCOMPARE(ann->reports->monthlyReportCount(), 1);
        ann->screen->setSearchText(u"nothing like it"_s);
        QCOMPARE(ann->screen->listState(), u"noMatch"_s);
        QCOMPARE(ann->reports->monthlyReportCount(), 1);
        ann->screen->setSearchText({});

        ann->screen->tapRow(rowOf(*ann, week));
        QVERIFY(ann->screen->selectedContent());
        ann->screen->enterBatchMode();
        ann->screen->selectAllVisible();
        QCOMPARE(ann->screen->pickedCount(), 1);
        // The same workspace again changes nothing.
        ann->screen->setSessionScope(SessionScope(ann->userId, m_workspace));
        QVERIFY(ann->screen->selectedContent());
        QCOMPARE(ann->screen->pickedCount(), 1);

        ann->screen->setSessionScope(SessionScope(ann->userId, m_other));
        QVERIFY(!ann->screen->selectedContent());
        QCOMPARE(ann->screen->pickedCount(), 0);
        QVERIFY(ann->screen->isBatchMode());
        QVERIFY(ann->settle());
        QCOMPARE(listed(*ann), QList<QUuid> {side});

        ann->screen->setSessionScope(SessionScope(ann->userId, std::nullopt));
        QVERIFY(!ann->screen->isLoadingReports());
        QCOMPARE(ann->screen->listState(), u"noMatch"_s);
        ann->screen->disappear();
        QVERIFY(!ann->screen->isCountingDown());
    }

    // A pull that waits on a backend found out of reach gives way at once to the stored reports,
    // under the offline line with when the backend last answered.
    void storedReportsShowWhileThePullWaitsOnAnUnreachableBackend()
    {
        const QUuid week = serverReport(m_ann, m_workspace, u"Week"_s);
        auto ann = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        ann->screen->appear();
        QCOMPARE(ann->screen->listState(), u"loading"_s);
        QVERIFY(!ann->screen->isOffline());
        QSignalSpy offline(ann->screen.get(), &AIReportsScreenModel::isOfflineChanged);
        ann->connection->noteAnswer(false);
        QCOMPARE(ann->screen->listState(), u"list"_s);
        QCOMPARE(listed(*ann), QList<QUuid> {week});
        QVERIFY(ann->screen->isOffline());
        QCOMPARE(offline.count(), 1);
        QVERIFY2(ann->screen->offlineText().startsWith(
                     u"You're offline. Some features may be limited. Last updated today at "_s),
            qPrintable(ann->screen->offlineText()));
        // The pull answers after all: the backend is back.
        QVERIFY(ann->settle());
        QTRY_VERIFY(!ann->screen->isOffline());
        QCOMPARE(ann->screen->listState(), u"list"_s);
    }

    void notificationsReachTheScreen()
    {
        const QUuid week = serverReport(m_ann, m_workspace, u"Week"_s);
        auto ann = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        AIReport *report = ann->report(week);
        QVERIFY(report);
        AIReportCacheService *cache = ann->reports->cacheService();
        const auto cacheIt = [&] {
            cache->store(report);
            return cache->count();
        };

        QCOMPARE(cacheIt(), 1);
        ann->center.post(
            AppNotificationName::timeEntriesChanged, {}, {{u"date"_s, QDateTime(QDate(2025, 4, 1), {})}});
        QCOMPARE(cache->count(), 1);
        ann->center.post(
            AppNotificationName::timeEntriesChanged, {}, {{u"date"_s, QDateTime(QDate(2025, 3, 5), {})}});
        QCOMPARE(cache->count(), 0);
        QCOMPARE(cacheIt(), 1);
        ann->center.post(AppNotificationName::timeEntriesChanged);
        QCOMPARE(cache->count(), 0);

        // A report opened from outside (a notification, a link) is selected.
        ann->center.post(
            AIReportCrossAreaIntegration::selectAIReport, {}, {{u"reportId"_s, QVariant::fromValue(week)}});
        QCOMPARE(ann->screen->selectedReport(), report);
        ann->screen->setSessionScope(SessionScope(ann->userId, m_other));
        ann->screen->setSessionScope(SessionScope(ann->userId, m_workspace));
        QVERIFY(ann->settle());
        QVERIFY(!ann->screen->selectedReport());

        // A finished generation selects its report and offers its export, only while shown.
        ann->screen->disappear();
        ann->settings.setValue(AIReportPreferences::exportFormatKey, u"markdown"_s);
        ann->center.post(
            AppNotificationName::aiReportGenerationFinished, {}, {{u"reportId"_s, UuidText::upper(week)}});
        QVERIFY(!ann->screen->selectedContent());
        ann->screen->appear();
        QVERIFY(ann->settle());
        ann->screen->setSearchText(u"hidden by search"_s);
        ann->center.post(
            AppNotificationName::aiReportGenerationFinished, {}, {{u"reportId"_s, u"not an id"_s}});
        QVERIFY(ann->panel.requests.isEmpty());
        ann->center.post(
            AppNotificationName::aiReportGenerationFinished, {}, {{u"reportId"_s, UuidText::upper(week)}});
        QCOMPARE(ann->screen->selectedReport(), report);
        QTRY_COMPARE(ann->panel.requests.size(), 1);
        QVERIFY(ann->panel.requests.first().suggestedName.endsWith(u".md"_s));

        // A pending preset opens the sheet on appearing.
        int asked = 0;
        const NotificationObservation sheet
            = ann->center.observe(AppNotificationName::requestAIReportGeneration, this,
                [&asked](const AppNotification &) { ++asked; });
        ann->screen->appear();
        QCOMPARE(asked, 0);
        ann->reports->setPendingPreset(NeloReportPreset {});
        ann->screen->appear();
        QCOMPARE(asked, 1);
    }

    void aTeammatesReportIsRefusedAndStays()
    {
        const QUuid annsReport = serverReport(m_ann, m_workspace, u"Ann's week"_s);
        auto bob = device(m_bob, m_workspace);
        QVERIFY(bob->settle());
        QVERIFY(bob->report(annsReport));
        bob->screen->requestDelete(rowOf(*bob, annsReport));
        QVERIFY(bob->screen->showDeleteConfirmation());
        QCOMPARE(bob->screen->deleteAlertMessage(),
            u"This will permanently delete \"%1\". This action cannot be undone."_s.arg(
                bob->report(annsReport)->title()));
        bob->screen->confirmDelete();
        QVERIFY(bob->screen->showUndoToast());
        // Only its owner may archive it: no Undo, then the service's reason.
        QVERIFY(!bob->screen->canUndo());
        QTRY_VERIFY(bob->screen->toastText().startsWith(u"Failed to delete"_s));
        QVERIFY(bob->report(annsReport));
        QCOMPARE(listed(*bob), QList<QUuid> {annsReport});
        QVERIFY(!archivedOnServer(annsReport));
        // The message stays for the toast's time, then goes.
        bob->clock.advance(ReportDeletion::toastMs);
        QTRY_VERIFY(!bob->screen->showUndoToast());

        // Offline it leaves, and Bob's own sync asks the backend, which refuses: it comes back.
        bob->proxy.setOnline(false);
        bob->screen->requestDelete(rowOf(*bob, annsReport));
        bob->screen->confirmDelete();
        QTRY_VERIFY(!bob->report(annsReport));
        QVERIFY(!bob->screen->canUndo());
        bob->proxy.setOnline(true);
        bob->screen->syncPendingReportsNow();
        QVERIFY(bob->settle());
        QVERIFY(!bob->context().find<SyncTombstone>(annsReport));
        bob->screen->refreshReports();
        QVERIFY(bob->settle());
        QCOMPARE(listed(*bob), QList<QUuid> {annsReport});
        QVERIFY(!archivedOnServer(annsReport));
    }

    void undoSurvivesThePullOfEveryDevice()
    {
        const QUuid week = serverReport(m_ann, m_workspace, u"Week"_s);
        auto ann = device(m_ann, m_workspace);
        auto other = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        QVERIFY(other->settle());
        const AIReport *before = ann->report(week);
        const int template_ = before->templateVersion();
        const QString title = before->title();

        ann->screen->tapRow(rowOf(*ann, week));
        ann->screen->requestDelete(rowOf(*ann, week));
        ann->screen->confirmDelete();
        QVERIFY(!ann->screen->selectedContent());
        QCOMPARE(ann->screen->toastText(), u"\"%1\" deleted"_s.arg(title));
        QVERIFY(ann->screen->canUndo());
        QTRY_VERIFY(!ann->report(week));
        QVERIFY(archivedOnServer(week));

        ann->screen->undoDelete();
        QVERIFY(!ann->screen->showUndoToast());
        const std::vector<AIReport *> held = ann->context().fetch<AIReport>();
        QCOMPARE(held.size(), size_t(1));
        AIReport *restored = held.front();
        QVERIFY(restored->id() != week);
        QCOMPARE(restored->title(), title);
        QCOMPARE(restored->templateVersion(), template_);
        QVERIFY(restored->syncPending());
        QVERIFY(!restored->supabaseId());
        QCOMPARE(ann->screen->selectedReport(), restored);
        QCOMPARE(ann->screen->status()->pendingSyncCount(), 1);

        // Refresh keeps it; Sync Now sends it; the other device sees it once.
        ann->screen->refreshReports();
        QVERIFY(ann->settle());
        QCOMPARE(listed(*ann), QList<QUuid> {restored->id()});
        ann->screen->syncPendingReportsNow();
        QVERIFY(ann->settle());
        QCOMPARE(ann->screen->status()->pendingSyncCount(), 0);
        other->screen->refreshReports();
        QVERIFY(other->settle());
        QCOMPARE(listed(*other), QList<QUuid> {restored->id()});
        QVERIFY(!other->report(week));
        QVERIFY(other->report(restored->id()));
    }

    void togglesAndAlertsOfTwoDeletesThreeSecondsApart()
    {
        const QUuid first = serverReport(m_ann, m_workspace, u"First"_s);
        const QUuid second = serverReport(m_ann, m_workspace, u"Second"_s);
        auto ann = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        ann->screen->requestDelete(rowOf(*ann, first));
        ann->screen->confirmDelete();
        QTRY_VERIFY(!ann->report(first));
        ann->clock.advance(3000);
        ann->screen->requestDelete(rowOf(*ann, second));
        ann->screen->cancelDelete();
        QVERIFY(!ann->screen->showDeleteConfirmation());
        QVERIFY(ann->report(second));
        const QString secondTitle = ann->report(second)->title();
        ann->screen->requestDelete(rowOf(*ann, second));
        ann->screen->confirmDelete();
        QCOMPARE(ann->screen->toastText(), u"\"%1\" deleted"_s.arg(secondTitle));
        QTRY_VERIFY(!ann->report(second));
        // Six seconds after the first delete the toast goes, taking the second's undo with it.
        ann->clock.advance(2999);
        QVERIFY(ann->screen->canUndo());
        ann->clock.advance(1);
        QTRY_VERIFY(!ann->screen->showUndoToast());
        QVERIFY(!ann->screen->canUndo());
        ann->screen->undoDelete();
        QVERIFY(ann->context().fetch<AIReport>().empty());
    }

    void anOfflineDeleteLeavesATombstoneTheSyncSends()
    {
        const QUuid week = serverReport(m_ann, m_workspace, u"Week"_s);
        auto ann = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        ann->proxy.setOnline(false);
        ann->screen->checkConnectivity();
        QTRY_VERIFY(ann->screen->isOffline());
        ann->screen->requestDelete(rowOf(*ann, week));
        ann->screen->confirmDelete();
        QTRY_VERIFY(!ann->report(week));
        QVERIFY(ann->screen->canUndo());
        QVERIFY(ann->context().find<SyncTombstone>(week));
        QVERIFY(!archivedOnServer(week));
        ann->proxy.setOnline(true);
        ann->screen->checkConnectivity();
        QTRY_VERIFY(!ann->screen->isOffline());
        ann->screen->syncPendingReportsNow();
        QVERIFY(ann->settle());
        QVERIFY(archivedOnServer(week));
        const SyncTombstone *tombstone = ann->context().find<SyncTombstone>(week);
        QVERIFY(!tombstone || tombstone->confirmedAt());
    }

    void batchesStayInTheirWorkspace()
    {
        const QUuid a = serverReport(m_ann, m_workspace, u"Alpha"_s);
        const QUuid b = serverReport(m_ann, m_workspace, u"Beta"_s);
        const QUuid side = serverReport(m_ann, m_other, u"Side"_s);
        auto ann = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        ann->screen->tapRow(rowOf(*ann, a));
        ann->screen->enterBatchMode();
        ann->screen->tapRow(rowOf(*ann, a));
        QCOMPARE(ann->screen->pickedCount(), 1);
        QVERIFY(ann->screen->selectedContent());
        ann->screen->setSearchText(u"beta"_s);
        ann->screen->selectAllVisible();
        QCOMPARE(ann->screen->pickedIds(), QSet<QUuid> {b});
        ann->screen->setSearchText({});
        ann->screen->tapRow(rowOf(*ann, a));
        ann->screen->setSearchText(u"alpha"_s);
        QCOMPARE(ann->screen->pickedCount(), 2);
        ann->screen->confirmBatchDelete();
        QCOMPARE(ann->screen->batchDeleteTitle(), u"Delete 2 Reports?"_s);
        ann->screen->cancelBatchDelete();
        QVERIFY(ann->screen->isBatchMode());
        QCOMPARE(ann->screen->pickedCount(), 2);

        // Picks are made in a workspace and stay there.
        ann->screen->setSessionScope(SessionScope(ann->userId, m_other));
        QVERIFY(ann->settle());
        QCOMPARE(ann->screen->pickedCount(), 0);
        ann->screen->setSearchText({});
        ann->screen->selectAllVisible();
        ann->screen->confirmBatchDelete();
        ann->screen->performBatchDelete();
        QVERIFY(!ann->screen->isBatchMode());
        QVERIFY(!ann->screen->showUndoToast());
        QTRY_VERIFY(!ann->report(side));
        QVERIFY(archivedOnServer(side));
        QVERIFY(!archivedOnServer(a));
        QVERIFY(!archivedOnServer(b));
        QVERIFY(ann->report(a) && ann->report(b));
    }

    void exportsAskOnePanelEachAndSayWhenAWriteFails()
    {
        serverReport(m_ann, m_workspace, u"Alpha"_s);
        serverReport(m_ann, m_workspace, u"Beta"_s);
        serverReport(m_ann, m_workspace, u"Gamma"_s);
        auto ann
            = std::make_unique<ScreenDevice>(m_backend->backend().port(), QDateTime::currentDateTimeUtc());
        QueuedSavePanel panel;
        // The panel the screen is made with: swapped in before signing in.
        ann->signIn(u"ann@example.com"_s, m_workspace);
        QVERIFY(ann->settle());
        AIReportsScreenModel::Dependencies deps;
        deps.context = &ann->context();
        deps.client = ann->client.get();
        deps.reports = ann->reports.get();
        deps.clock = &ann->clock;
        deps.savePanel = &panel;
        deps.zone = QTimeZone::utc();
        AIReportsScreenModel screen(std::move(deps));
        screen.setSessionScope(SessionScope(ann->userId, m_workspace));
        screen.appear();
        QTRY_VERIFY(!screen.isLoadingReports());

        QTemporaryDir dir;
        // A folder that is not there stands for one that cannot be written (tests may run as root).
        panel.answers = {QUrl::fromLocalFile(dir.filePath(u"one.md"_s)),
            QUrl::fromLocalFile(dir.filePath(u"gone/two.md"_s)), std::nullopt};
        screen.enterBatchMode();
        screen.selectAllVisible();
        screen.exportSelectedReports(AIReportsScreenModel::Markdown);
        QTRY_COMPARE(panel.requests.size(), 3);
        QCOMPARE(panel.requests.first().message, u"Choose where to save the exported report."_s);
        QCOMPARE(panel.requests.first().prompt, u"Export"_s);
        QCOMPARE(panel.requests.first().nameFilters, QStringList {u"Markdown files (*.md)"_s});
        QVERIFY(QFile::exists(dir.filePath(u"one.md"_s)));
        QCOMPARE(panel.failures.size(), 1);
        QVERIFY(!panel.failures.first().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(u"gone/two.md"_s)));
        QVERIFY(screen.isBatchMode());
        QCOMPARE(screen.pickedCount(), 3);

        panel.answers = {QUrl::fromLocalFile(dir.filePath(u"one.pdf"_s))};
        screen.exportRow(0, AIReportsScreenModel::Pdf);
        QTRY_COMPARE(panel.requests.size(), 4);
        QCOMPARE(panel.requests.last().nameFilters, QStringList {u"PDF files (*.pdf)"_s});
        QFile pdf(dir.filePath(u"one.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void cancelEndsARunWaitingForItsJob()
    {
        auto ann = device(m_ann, m_workspace);
        QVERIFY(ann->settle());
        int finished = 0;
        const NotificationObservation announced
            = ann->center.observe(AppNotificationName::aiReportGenerationFinished, this,
                [&finished](const AppNotification &) { ++finished; });
        AIReportGenerationRequest request;
        request.workspaceId = m_workspace;
        request.reportType = AIReportType::User;
        request.dateStart = QDate::currentDate().addDays(-7).startOfDay();
        request.dateEnd = QDate::currentDate().startOfDay();
        request.timezone = u"UTC"_s;
        request.asyncMode = true;
        request.templateVersion = 1;
        std::optional<AIReportError> failure;
        ReportGenerationRun::start({ann->reports.get(), &ann->context(), &ann->center, &ann->clock, true},
            request, [&failure](const AIReportError &error) { failure = error; });
        QTRY_COMPARE_WITH_TIMEOUT(
            ann->reports->progressStage().kind(), AIReportProgressStage::Kind::GeneratingInsights, 10000);
        QVERIFY(ann->screen->status()->showProgress());
        // Waiting between two polls of the job.
        QTRY_VERIFY(ann->clock.sleepers() > 0);
        ann->screen->cancelGeneration();
        QCOMPARE(ann->reports->progressText(), u"Failed: Report generation was cancelled."_s);
        QVERIFY(!ann->screen->status()->showProgress());
        QTRY_VERIFY(failure.has_value());
        QCOMPARE(failure->kind(), AIReportError::Kind::Cancelled);
        QTRY_VERIFY(!ann->reports->isGenerationInProgress());
        QVERIFY(ann->context().fetch<AIReport>().empty());
        QCOMPARE(finished, 0);
        // Cancel with nothing running changes nothing.
        ann->screen->cancelGeneration();
        QCOMPARE(ann->reports->progressText(), u"Failed: Report generation was cancelled."_s);
    }
};

QTEST_MAIN(ReportsScreenTest)
#include "tst_aireportsscreen.moc"
