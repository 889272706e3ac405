// The running program against the local backend with the demo account, on the Summary section:
// "Website Redesign" given a rate, a quarter hour on a task of each demo project, then this week
// shows today's bar in two colours, both tasks, the time as unbilled and the revenue in dollars; a
// running timer is listed under "Now" and ticks; after the stop, the chart and totals follow. A
// process of its own, since the backend client is made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "ThisWeek.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "kit/charts/StackedBarChartModel.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "reports/views/summary/SummaryWorkspaceModel.h"
#include "timer/TimerEngine.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;
using AppWindowProbe::save;

class TestSummaryApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoWeek()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        TimerEngine *timer = app.services()->timerEngine();
        ModelContext &context = timer->modelContext();
        QTRY_VERIFY_WITH_TIMEOUT(context.fetch<TaskItem>().size() >= 5, 10000);
        waitForSignInPullsToSettle(*app.authController());

        const auto taskOf = [&](const QString &project) -> TaskItem * {
            for (TaskItem *task : context.fetch<TaskItem>()) {
                if (task->project() && task->project()->name() == project)
                    return task;
            }
            return nullptr;
        };
        TaskItem *website = taskOf(u"Website Redesign"_s);
        TaskItem *brand = taskOf(u"Brand Refresh"_s);
        QVERIFY(website && brand);
        website->project()->setDefaultRate(Decimal(100));
        context.save(u"rate"_s);
        // Two short entries, one on a task of each project, as the new-entry sheet stores them.
        const AuthController &auth = *app.services()->authController();
        const QDateTime started = ThisWeek::startAgo(1800);
        for (TaskItem *task : {website, brand}) {
            context.insert(TimeEntry::make({.startedAt = started,
                .endedAt = started.addSecs(900),
                .durationSeconds = 900.0,
                .task = task,
                .userId = auth.authState().userId(),
                .workspaceId = auth.workspaceId()}));
        }
        context.save(u"entries"_s);

        window->navigation()->select(u"Summary"_s);
        const auto currentScreen = [&]() -> SummaryWorkspaceModel * {
            QQuickItem *view = findItem(main->contentItem(), u"summaryWorkspaceView"_s);
            return view ? view->property("screen").value<SummaryWorkspaceModel *>() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(currentScreen() && currentScreen()->hasLoadedOnce(), 10000);
        QPointer<SummaryWorkspaceModel> screen = currentScreen();
        QCOMPARE(screen->selectedPeriod(), ReportPeriod::Week);
        QTRY_COMPARE(screen->taskTotals()->rows().size(), size_t(2));
        QCOMPARE(screen->periodData().billingTotals.unbilled > 0, true);
        QVERIFY(screen->totalRevenueText().startsWith(u'$'));
        int twoColoured = 0;
        for (const StackedBar &bar : screen->chart()->bars())
            twoColoured += bar.segments.size() == 2 ? 1 : 0;
        QCOMPARE(twoColoured, 1);
        save(main, u"app-summary-week.png"_s);
        // Below the chart, the insights and the breakdowns, scrolled to: the ledger's days.
        QQuickItem *column = findItem(main->contentItem(), u"summaryMainColumn"_s);
        QVERIFY(column);
        QMetaObject::invokeMethod(column, "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 0));
        QTRY_VERIFY(findItem(main->contentItem(), u"dayHeader"_s));

        // A running timer: under "Now", ticking; after the stop, the totals follow.
        const double before = screen->periodData().totalHours;
        timer->start(*website);
        QTRY_VERIFY(timer->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(screen->periodData().ledger.running.size(), size_t(1), 5000);
        auto *row = qobject_cast<LedgerEntryRowModel *>(
            screen->ledger()->rowFor(screen->periodData().ledger.running.front()->id()));
        QVERIFY(row);
        const QString shown = row->durationText();
        QTRY_VERIFY_WITH_TIMEOUT(row->durationText() != shown, 3000);
        // A second past the short-entry discard (five seconds), so the stop keeps the entry.
        QTRY_VERIFY_WITH_TIMEOUT(timer->elapsed() > 6.0, 15000);
        timer->stop(true);
        QTRY_VERIFY(!timer->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(screen->periodData().ledger.running.empty(), 5000);
        QVERIFY(screen->periodData().totalHours > before);
    }
};

QTEST_MAIN(TestSummaryApp)
#include "tst_summaryapp.moc"
