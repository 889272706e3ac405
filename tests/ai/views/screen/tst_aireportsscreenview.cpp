// The reports screen as a person sees it, offscreen, light and dark, over the local backend:
// empty, loading, a full list, no match with chips, batch with its menu, the rate limit, offline,
// a retried generation, pending uploads, both alerts, the undo toast, a row's own menu, a refused
// delete, a hostile title, the open report redrawn in place, a report asked for again shown as
// such, and a failed generation shown where its progress was. Screenshots land in the build
// folder; any QML warning fails.
#include "HoldingHttpProxy.h"
#include "KitViewFixture.h"
#include "ScreenFixture.h"
#include "ai/AIReportCacheService.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportNotificationCenter.h"
#include "ai/AIReportQueueRunner.h"
#include "ai/views/report/AIReportContentModel.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/ReportScreenTexts.h"
#include "ai/views/sheet/ReportGenerationRun.h"
#include "platform/foundation/AppNotification.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/notifications/ManualUserNotificationCenter.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray screenQml = "import Velto.AIReports\nAIReportsView { }\n";

AIReportGenerationRequest requestFor(const QUuid &workspace)
{
    AIReportGenerationRequest request;
    request.workspaceId = workspace;
    request.reportType = AIReportType::User;
    request.dateStart = QDate::currentDate().addDays(-7).startOfDay();
    request.dateEnd = QDate::currentDate().startOfDay();
    request.timezone = u"UTC"_s;
    request.templateVersion = 1;
    return request;
}

} // namespace

class ReportsScreenViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QJsonObject m_bob;
    QUuid m_workspace;

    std::unique_ptr<ScreenDevice> device(const QJsonObject &person)
    {
        auto made
            = std::make_unique<ScreenDevice>(m_backend->backend().port(), QDateTime::currentDateTimeUtc());
        made->signIn(person.value(u"user"_s).toObject().value(u"email"_s).toString(), m_workspace);
        return made;
    }

    std::unique_ptr<QQuickView> show(ScreenDevice &device)
    {
        return kit.show(screenQml, {1040, 700}, {{u"model"_s, QVariant::fromValue(device.screen.get())}});
    }

    /// Ten reports of every kind, stored here; the fourth is cached, the odd ones not yet synced.
    QList<AIReport *> tenReports(
        ScreenDevice &device, const QString &hostileTitle = {}, bool allPending = false)
    {
        QList<AIReport *> made;
        const QDateTime now = device.clock.now();
        for (int i = 0; i < 10; ++i) {
            AIReport::Values values;
            values.workspaceId = m_workspace;
            values.userId = device.userId;
            values.reportType = i % 3 == 0 ? u"workspace"_s : u"user"_s;
            values.title
                = i == 0 && !hostileTitle.isEmpty() ? hostileTitle : u"Weekly review %1"_s.arg(i + 1);
            values.content = u"# Review\n\nWork went well."_s;
            values.summary = i % 2 == 0 ? std::optional(u"Forty hours across three clients, most on Acme."_s)
                                        : std::nullopt;
            values.dateStart = now.addDays(-7 * (i + 1));
            values.dateEnd = now.addDays(-7 * i - 1);
            values.clientName = i % 4 == 1 ? std::optional(u"Acme"_s) : std::nullopt;
            values.projectName = i % 4 == 1 ? std::optional(u"Website"_s) : std::nullopt;
            values.modelUsed = u"default"_s;
            values.isDeepAnalysis = i % 2 == 0;
            values.privacyMode = i % 3 == 1;
            values.templateVersion = 1 + i % 3;
            values.createdAt = now.addSecs(-3600 * 7 * i);
            values.isSyncedToCloud = !allPending && i % 2 == 0;
            values.syncPending = !values.isSyncedToCloud;
            values.qualityScore = i % 3 == 2 ? std::nullopt : std::optional(i % 2 == 0 ? 0.92 : 0.64);
            made.append(device.context().insert(AIReport::make(values)));
        }
        device.context().save(u"fixture"_s);
        device.reports->cacheService()->store(made.at(3));
        return made;
    }

    /// An hour Ann tracked two days ago, on the backend; the status of the write.
    int trackAnHourOfAnn()
    {
        const QDateTime started = QDateTime::currentDateTimeUtc().addDays(-2);
        return m_backend
            ->post(u"/rest/v1/time_entries"_s,
                QJsonObject {{u"workspace_id"_s, UuidText::lower(m_workspace)},
                    {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                    {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                    {u"duration_seconds"_s, 3600}},
                LocalBackendFixture::accessToken(m_ann))
            .status;
    }

    /// An item of the window, popups (menus, alerts) included.
    static QQuickItem *anywhere(QQuickView &view, const QString &name)
    {
        return KitViewFixture::find(view.contentItem(), name);
    }

    void snap(QQuickView &view, const QString &name, bool dark)
    {
        kit.save(view, u"aireports-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.extraSchemaFiles.clear();
        settings.reportGenerationsPerWindow = 1;
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_bob = m_backend->signUp(u"bob@example.com"_s);
        m_workspace = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
        m_backend->join(m_ann, UuidText::lower(m_workspace), m_bob);
    }
    void cleanup() { m_backend.reset(); }

    void states_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void states()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);

        {
            // Empty, then loading while the pull waits for its answer.
            HoldingHttpProxy holding(QUrl(u"http://127.0.0.1:%1"_s.arg(m_backend->backend().port())));
            ScreenDevice ann(quint16(holding.url().port()), QDateTime::currentDateTimeUtc());
            ann.signIn(u"ann@example.com"_s, m_workspace);
            QVERIFY(ann.settle());
            auto view = show(ann);
            QVERIFY(view);
            QVERIFY(ann.settle());
            QVERIFY(KitViewFixture::item(*view, u"emptyState"_s)->isVisible());
            QVERIFY(!KitViewFixture::item(*view, u"selectButton"_s)->isEnabled());
            snap(*view, u"empty"_s, dark);
            holding.hold("ai_reports");
            ann.screen->refreshReports();
            QTRY_VERIFY(KitViewFixture::item(*view, u"skeleton"_s)->isVisible());
            snap(*view, u"skeleton"_s, dark);
            holding.stopHolding();
            holding.release();
            QVERIFY(ann.settle());
        }

        auto ann = device(m_ann);
        QVERIFY(ann->settle());
        const QList<AIReport *> reports = tenReports(*ann);
        auto view = show(*ann);
        QVERIFY(view);
        QVERIFY(ann->settle());
        QCOMPARE(ann->screen->rows()->count(), 10);
        // The keyboard: the list takes focus, an arrow moves, Space selects.
        KitViewFixture::item(*view, u"reportsList"_s)->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_VERIFY(KitViewFixture::item(*view, u"reportContent"_s));
        QCOMPARE(ann->screen->selectedReport(), ann->screen->rows()->reportAt(1));
        QVERIFY(KitViewFixture::item(*view, u"cacheMark"_s));
        snap(*view, u"list"_s, dark);

        // No match, with both chips.
        ann->screen->setFilterType(u"workspace"_s);
        ann->screen->setDatePreset(u"Today"_s);
        ann->screen->setSearchText(u"no such words"_s);
        QTRY_VERIFY(KitViewFixture::item(*view, u"noMatch"_s)->isVisible());
        QCOMPARE(KitViewFixture::item(*view, u"typeChip"_s)->property("text").toString(), u"Team"_s);
        QCOMPARE(KitViewFixture::item(*view, u"dateMenuButton"_s)->property("text").toString(), u"Today"_s);
        snap(*view, u"nomatch"_s, dark);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"clearAllButton"_s));
        QCOMPARE(ann->screen->rows()->count(), 10);
        QCOMPARE(ann->screen->searchText(), QString());

        // Batch mode with three picked and the menu open.
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"selectButton"_s));
        for (int row : {0, 2, 3})
            ann->screen->tapRow(row);
        QTRY_VERIFY(KitViewFixture::item(*view, u"batchMenuButton"_s)->isVisible());
        QCOMPARE(
            KitViewFixture::item(*view, u"batchMenuButton"_s)->property("text").toString(), u"3 Selected"_s);
        // Pressed as a person would, without waiting for the row to lay its new controls out.
        QMetaObject::invokeMethod(KitViewFixture::item(*view, u"batchMenuButton"_s), "clicked");
        QTRY_VERIFY(anywhere(*view, u"deleteSelected"_s));
        snap(*view, u"batch"_s, dark);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        ann->screen->confirmBatchDelete();
        QTRY_VERIFY(anywhere(*view, u"alertMessage"_s));
        snap(*view, u"batchalert"_s, dark);
        ann->screen->cancelBatchDelete();
        ann->screen->exitBatchMode();

        // Rate limited, two generations waiting, with this month's usage.
        m_backend->backend().database().query(
            u"INSERT INTO ai_report_jobs (user_id, workspace_id, status, async) VALUES (?, ?, 'completed', 0)"_s,
            {ann->userId.toString(QUuid::WithoutBraces), UuidText::lower(m_workspace)});
        try {
            awaitBlocking(ann->reports->generate(requestFor(m_workspace), ann->context(), false, true));
        } catch (const AIReportError &) {
        }
        QVERIFY(ann->reports->isRateLimited());
        for (int i = 0; i < 2; ++i)
            ann->reports->generationQueue()->enqueue(
                requestFor(m_workspace), ann->clock.now().addSecs(600), ann->clock.now());
        ann->screen->appear();
        QTRY_VERIFY(KitViewFixture::item(*view, u"rateLimitBanner"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"queuedBadge"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"usageBar"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"rateLimitStatus"_s)
                    ->property("text")
                    .toString()
                    .endsWith(u"s remaining"_s));
        snap(*view, u"ratelimit"_s, dark);

        // Offline, with a generation retrying and reports waiting for upload.
        ann->proxy.setOnline(false);
        ann->screen->checkConnectivity();
        QTRY_VERIFY(KitViewFixture::item(*view, u"offlineBanner"_s)->isVisible());
        ReportGenerationRun::start({ann->reports.get(), &ann->context(), &ann->center, &ann->clock, true},
            requestFor(m_workspace), {});
        QTRY_VERIFY_WITH_TIMEOUT(ann->reports->retryAttemptCount() == 1, 10000);
        QTRY_VERIFY(KitViewFixture::item(*view, u"progressBlock"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"retryLine"_s)->isVisible());
        ann->screen->syncService().refreshPendingSyncCount();
        QTRY_VERIFY(KitViewFixture::item(*view, u"pendingBar"_s)->isVisible());
        snap(*view, u"offline-progress-pending"_s, dark);
        ann->screen->cancelGeneration();
        QTRY_VERIFY(!KitViewFixture::item(*view, u"progressBlock"_s)->isVisible());
        ann->proxy.setOnline(true);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"retryButton"_s));
        QTRY_VERIFY(!ann->screen->isOffline());

        // The delete alert, then the undo toast.
        ann->screen->requestDelete(1);
        QTRY_VERIFY(anywhere(*view, u"alertMessage"_s));
        snap(*view, u"deletealert"_s, dark);
        ann->screen->confirmDelete();
        QTRY_VERIFY(KitViewFixture::item(*view, u"undoButton"_s)->isVisible());
        QTRY_COMPARE(KitViewFixture::item(*view, u"undoToast"_s)->opacity(), 1.0);
        snap(*view, u"undotoast"_s, dark);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"undoButton"_s));
        QTRY_COMPARE(ann->screen->rows()->count(), 10);
        Q_UNUSED(reports);
    }

    // Time tracked in the open report's period redraws its breakdown in place: the reader keeps
    // the report, the place in it and its index.
    void anEntryChangeKeepsTheOpenReportWhereItWas()
    {
        KitViewFixture::applyScheme(false);
        auto owner = device(m_ann);
        QVERIFY(owner->settle());
        const QDateTime now = owner->clock.now();
        AIReport::Values values;
        values.workspaceId = m_workspace;
        values.userId = owner->userId;
        values.reportType = u"user"_s;
        values.title = u"Long review"_s;
        for (int section = 1; section <= 12; ++section)
            values.content
                += u"## Part %1\n\nWork went well, and then some more work went well.\n\n"_s.arg(section);
        values.dateStart = now.addDays(-7);
        values.dateEnd = now.addDays(1);
        values.modelUsed = u"default"_s;
        values.createdAt = now;
        owner->context().insert(AIReport::make(values));
        owner->context().save(u"fixture"_s);
        auto view = show(*owner);
        QVERIFY(view);
        owner->screen->tapRow(0);
        QQuickItem *scroll = nullptr;
        QTRY_VERIFY((scroll = KitViewFixture::item(*view, u"reportScroll"_s)));
        const QPointer<QQuickItem> content = KitViewFixture::item(*view, u"reportContent"_s);
        QVERIFY(!owner->screen->selectedContent()->visualization());
        QTRY_VERIFY(scroll->property("contentHeight").toReal() > scroll->height() + 300);
        scroll->setProperty("contentY", 300);

        owner->context().insert(TimeEntry::make({.startedAt = now.addSecs(-7200),
            .endedAt = now.addSecs(-3600),
            .durationSeconds = 3600,
            .userId = owner->userId,
            .workspaceId = m_workspace}));
        owner->context().save(u"a timer stopped"_s);
        QTRY_VERIFY(owner->screen->selectedContent()->visualization());
        QVERIFY(content);
        QCOMPARE(KitViewFixture::item(*view, u"reportContent"_s), content.data());
        QCOMPARE(scroll->property("contentY").toReal(), 300.0);
    }

    // The same report asked for again comes from the cache: nothing is stored, and no save panel
    // offers it again; the screen shows it and says why, also when it was away meanwhile.
    void aReportAskedForAgainIsShownAndSaidSo()
    {
        KitViewFixture::applyScheme(false);
        auto ann = device(m_ann);
        QVERIFY(ann->settle());
        QCOMPARE(trackAnHourOfAnn(), 201);
        auto view = show(*ann);
        QVERIFY(view);
        int reportsViewRequests = 0;
        auto observation = ann->center.observe(AppNotificationName::requestAIReportsView, this,
            [&](const AppNotification &) { ++reportsViewRequests; });
        const ReportGenerationRun::Dependencies run {
            ann->reports.get(), &ann->context(), &ann->center, &ann->clock, false};

        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QTRY_COMPARE_WITH_TIMEOUT(ann->panel.requests.size(), 1, 15000);
        QCOMPARE(ann->context().fetchCount<AIReport>(), 1);
        const AIReport *report = ann->context().fetch<AIReport>().front();
        QCOMPARE(ann->screen->generationNotice(), QString());
        ann->screen->tapRow(0);
        ann->screen->clearSearchFilters();

        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QTRY_VERIFY(KitViewFixture::item(*view, u"generationNotice"_s)->isVisible());
        QCOMPARE(KitViewFixture::item(*view, u"generationNoticeText"_s)->property("text").toString(),
            u"You already have this report, so it was not generated again."_s);
        QCOMPARE(ann->screen->selectedReport(), report);
        QCOMPARE(ann->panel.requests.size(), 1);
        QCOMPARE(ann->context().fetchCount<AIReport>(), 1);
        QCOMPARE(reportsViewRequests, 1);
        ann->screen->dismissGenerationNotice();

        // Asked for from another screen: the reports screen is asked for, and shows it on coming back.
        view.reset();
        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QTRY_COMPARE(reportsViewRequests, 2);
        QCOMPARE(ann->screen->generationNotice(), QString());
        view = show(*ann);
        QVERIFY(view);
        QTRY_VERIFY(KitViewFixture::item(*view, u"generationNotice"_s)->isVisible());
        QCOMPARE(ann->screen->selectedReport(), report);
        QCOMPARE(ann->panel.requests.size(), 1);
    }

    // The month's line counts the rows the list shows; only a report made anew is announced, and a
    // generation refused while one runs leaves the running one to say how it ended.
    void theMonthCountsItsRowsAndOnlyNewReportsAreAnnounced()
    {
        KitViewFixture::applyScheme(false);
        auto ann = device(m_ann);
        QVERIFY(ann->settle());
        QCOMPARE(trackAnHourOfAnn(), 201);
        ManualUserNotificationCenter desktop;
        AIReportNotificationCenter announcer({&desktop, &ann->settings, [] { return true; }, {}, {}});
        announcer.watch(ann->reports.get());
        const auto titles = [&desktop] {
            QStringList shown;
            for (const UserNotificationRequest &request : desktop.deliveredRequests())
                shown.append(request.title);
            return shown;
        };
        auto view = show(*ann);
        QVERIFY(view);
        QQuickItem *usage = KitViewFixture::item(*view, u"usageText"_s);
        QCOMPARE(usage->property("text").toString(), u"This month: 0 report"_s);
        const ReportGenerationRun::Dependencies run {
            ann->reports.get(), &ann->context(), &ann->center, &ann->clock, false};

        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QTRY_COMPARE_WITH_TIMEOUT(ann->screen->rows()->count(), 1, 15000);
        QTRY_VERIFY(!ann->reports->isGenerationInProgress());
        QCOMPARE(usage->property("text").toString(), u"This month: 1 report"_s);
        QCOMPARE(titles(), QStringList {u"AI report ready"_s});

        // Asked for again: the cached report is shown, counted once and not announced again.
        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QTRY_VERIFY(KitViewFixture::item(*view, u"generationNotice"_s)->isVisible());
        QCOMPARE(usage->property("text").toString(), u"This month: 1 report"_s);
        QCOMPARE(titles(), QStringList {u"AI report ready"_s});

        // A second generation while one runs is refused to its caller only.
        AIReportGenerationRequest longer = requestFor(m_workspace);
        longer.dateStart = longer.dateStart.addDays(-23);
        QCoro::Task<AIReport *> running = ann->reports->generate(longer, ann->context(), false, true);
        QVERIFY(ann->reports->isGenerationInProgress());
        QCoro::Task<AIReport *> refused = ann->reports->generate(longer, ann->context(), false, true);
        QVERIFY(refused.isReady());
        QCOMPARE(titles(), QStringList {u"AI report ready"_s});
        QTRY_VERIFY_WITH_TIMEOUT(running.isReady(), 15000);
        // The running one was turned away by the backend's limit and says so itself.
        QCOMPARE(titles(), (QStringList {u"AI report ready"_s, u"AI report failed"_s}));
        QVERIFY(
            desktop.deliveredRequests().last().body != AIReportError::concurrentGeneration().description());
    }

    // The sheet has closed when its generation fails: the screen says how, in the sheet's words,
    // where the progress showed, until a new generation starts, the person puts it away or the
    // workspace changes. A failure of another workspace is not shown here.
    void aFailedGenerationIsShownOnTheScreen_data() { states_data(); }
    void aFailedGenerationIsShownOnTheScreen()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto ann = device(m_ann);
        QVERIFY(ann->settle());
        auto view = show(*ann);
        QVERIFY(view);
        QVERIFY(ann->settle());
        QQuickItem *failure = KitViewFixture::item(*view, u"generationFailure"_s);
        QVERIFY(failure);
        QQuickItem *title = KitViewFixture::find(failure, u"noticeTitle"_s);
        QQuickItem *detail = KitViewFixture::find(failure, u"noticeDetail"_s);
        QQuickItem *progress = KitViewFixture::item(*view, u"progressBlock"_s);
        QVERIFY(!failure->isVisible());
        int sheetRequests = 0;
        auto observation = ann->center.observe(AppNotificationName::requestAIReportGeneration, this,
            [&](const AppNotification &) { ++sheetRequests; });
        const ReportGenerationRun::Dependencies run {
            ann->reports.get(), &ann->context(), &ann->center, &ann->clock, false};
        // Every run counts toward the backend's limit of one an hour; the limit is not what fails here.
        const auto freeTheLimit
            = [this] { m_backend->backend().database().query(u"DELETE FROM ai_report_jobs"_s); };
        const QString noEntries = u"No time entries found for the specified date range."_s;

        // Nothing tracked in the range.
        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 15000);
        QCOMPARE(title->property("text").toString(), noEntries);
        QVERIFY(!detail->isVisible());
        QVERIFY(!progress->isVisible());
        snap(*view, u"generation-failed"_s, dark);
        KitViewFixture::click(*view, KitViewFixture::find(failure, u"failureTryAgainButton"_s));
        QCOMPARE(sheetRequests, 1);
        QVERIFY(failure->isVisible());
        KitViewFixture::click(*view, KitViewFixture::find(failure, u"failureDismissButton"_s));
        QVERIFY(!failure->isVisible());

        // The backend out of reach, three times over: a passing failure, with the sheet's line
        // for one. The next generation takes it away as it starts.
        freeTheLimit();
        ann->proxy.setOnline(false);
        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        for (int attempt = 1; attempt < AIReportService::maxAttempts; ++attempt) {
            QTRY_COMPARE_WITH_TIMEOUT(ann->reports->retryAttemptCount(), attempt, 10000);
            QVERIFY(progress->isVisible());
            QVERIFY(!failure->isVisible());
            ann->clock.advance(10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 10000);
        QCOMPARE(title->property("text").toString(), ann->reports->lastErrorText());
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->property("text").toString(),
            u"This is a temporary issue. Automatic retry is available."_s);
        snap(*view, u"generation-failed-temporary"_s, dark);
        ann->proxy.setOnline(true);
        freeTheLimit();
        ReportGenerationRun::start(run, requestFor(m_workspace), {});
        QVERIFY(!failure->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 15000);
        QCOMPARE(title->property("text").toString(), noEntries);

        // The queue's runs have no sheet at all: the screen says how one of this workspace ended,
        // and nothing of one of another.
        const QUuid other = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Elsewhere"_s));
        AIReportQueueRunner runner(ann->reports.get(), [&ann] { return &ann->context(); });
        AIReportGenerationQueue *queue = ann->reports->generationQueue();
        const auto drained = [queue] { return queue->count() == 0 && !queue->isProcessingQueue(); };
        freeTheLimit();
        queue->enqueue(requestFor(other), ann->clock.now(), ann->clock.now());
        QTRY_VERIFY_WITH_TIMEOUT(drained(), 15000);
        QCOMPARE(ann->reports->lastErrorText(), noEntries);
        QVERIFY(!failure->isVisible());
        freeTheLimit();
        queue->enqueue(requestFor(m_workspace), ann->clock.now(), ann->clock.now());
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 15000);
        QCOMPARE(title->property("text").toString(), noEntries);

        // Another workspace, and back: the failure stayed with the one it was shown in.
        ann->screen->setSessionScope(SessionScope(ann->userId, other));
        QVERIFY(!failure->isVisible());
        ann->screen->setSessionScope(SessionScope(ann->userId, m_workspace));
        QVERIFY(!failure->isVisible());
    }

    // A right click on a report's row opens that row's menu, the first time and again after it
    // closed; its Delete asks about that report, not another row's.
    void aRowsMenuActsOnItsOwnReport()
    {
        KitViewFixture::applyScheme(false);
        auto ann = device(m_ann);
        QVERIFY(ann->settle());
        tenReports(*ann);
        auto view = show(*ann);
        QVERIFY(view);
        QVERIFY(ann->settle());
        QQuickItem *list = KitViewFixture::item(*view, u"reportsList"_s);
        QTRY_VERIFY(list->isVisible());
        const auto rowAt = [list](int index) -> QQuickItem * {
            for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
                if (row->objectName() == u"reportRow"_s && row->property("index").toInt() == index)
                    return row;
            }
            return nullptr;
        };
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = rowAt(1)));
        KitViewFixture::waitForSettledPosition(*view, *row);
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        const auto menu = [row] { return row->findChild<QObject *>(u"rowMenu"_s); };
        for (int time = 0; time < 2; ++time) {
            QTest::mouseClick(view.get(), Qt::RightButton, {}, centre);
            QTRY_VERIFY(menu() && menu()->property("opened").toBool());
            if (time == 0) {
                QTest::keyClick(view.get(), Qt::Key_Escape);
                QTRY_VERIFY(!menu()->property("visible").toBool());
            }
        }
        QQuickItem *remove = anywhere(*view, u"deleteItem"_s);
        QVERIFY(remove);
        KitViewFixture::click(*view, remove);
        QTRY_VERIFY(ann->screen->showDeleteConfirmation());
        QCOMPARE(ann->screen->deleteAlertMessage(),
            ReportScreenTexts::deleteAlertMessage(ann->screen->titleAt(1)));
        ann->screen->cancelDelete();
    }

    void refusedDeleteAndHostileTitle()
    {
        KitViewFixture::applyScheme(false);
        // A title that tries markup: shown as the characters it is.
        const QString hostile
            = u"<b>Bold</b> <img src=\"http://example.com/x.png\"> & <a href=\"file:///etc\">x</a>"_s;
        auto owner = device(m_ann);
        QVERIFY(owner->settle());
        tenReports(*owner, hostile, true);
        {
            auto view = show(*owner);
            QVERIFY(view);
            QVERIFY(owner->settle());
            QCOMPARE(owner->screen->titleAt(0), hostile);
            owner->screen->tapRow(0);
            owner->screen->requestDelete(0);
            QTRY_VERIFY(anywhere(*view, u"alertMessage"_s));
            QVERIFY(anywhere(*view, u"alertMessage"_s)->property("text").toString().contains(hostile));
            kit.save(*view, u"aireports-hostile-light.png"_s);
            owner->screen->cancelDelete();
        }
        owner->screen->syncPendingReportsNow();
        QVERIFY(owner->settle());
        QTRY_COMPARE(owner->screen->status()->pendingSyncCount(), 0);

        // Bob sees Ann's reports; only Ann may delete them.
        auto bob = device(m_bob);
        QVERIFY(bob->settle());
        auto view = show(*bob);
        QVERIFY(view);
        QVERIFY(bob->settle());
        QCOMPARE(bob->screen->rows()->count(), 10);
        bob->screen->tapRow(0);
        bob->screen->requestDelete(0);
        bob->screen->confirmDelete();
        QTRY_VERIFY(!bob->screen->canUndo());
        QTRY_VERIFY(
            KitViewFixture::item(*view, u"toastText"_s)->property("text").toString().startsWith(u"Failed"_s));
        QVERIFY(!KitViewFixture::item(*view, u"undoButton"_s)->isVisible());
        QTRY_COMPARE(KitViewFixture::item(*view, u"undoToast"_s)->opacity(), 1.0);
        kit.save(*view, u"aireports-refused-light.png"_s);
        QCOMPARE(bob->screen->rows()->count(), 10);
    }
};

QTEST_MAIN(ReportsScreenViewTest)
#include "tst_aireportsscreenview.moc"
