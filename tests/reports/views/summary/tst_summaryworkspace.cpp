// The Summary screen's state against the local backend: one load per burst of changes, the
// loading look only before the first, the chart cache (a return builds nothing; an entry, a task's
// colour, a workspace, user or role change empties it; period and filter changes do not), the
// controls, a deleted task that takes its filter along, a filter or export chosen right after a
// delete that reads the store again, a ledger read right after a delete, and a running timer that
// ticks its row without loading; the exports through a scripted save panel: file names per period,
// a filtered CSV, and a PDF whose totals are those of its rows.
#include "PdfProbe.h"
#include "ScriptedSavePanel.h"
#include "SummaryWorkspaceFixture.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "platform/foundation/AppNotificationName.h"
#include "reports/views/dashboard/DashboardEntriesCache.h"
#include "reports/views/dashboard/PersonalDashboardModel.h"
#include "reports/views/summary/SummaryInsights.h"
#include "reports/views/summary/SummaryLedgerModel.h"
#include "reports/views/summary/SummaryReadCache.h"
#include "reports/views/summary/SummaryTaskTotalsModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class SummaryWorkspaceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SummaryWorkspaceFixture> f;

    /// Lets the queued load of this turn run.
    static void settle() { QCoreApplication::processEvents(); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<SummaryWorkspaceFixture>();
        f->auth.signIn(SummaryWorkspaceFixture::annEmail);
    }
    void cleanup() { f.reset(); }

    void firstLoadAloneShowsTheLoadingLook()
    {
        auto screen = std::make_unique<SummaryWorkspaceModel>(f->services());
        QVERIFY(screen->isLoadingPeriodContent());
        QVERIFY(!screen->hasLoadedOnce());
        screen->screenShown();
        screen->screenShown();
        QCOMPARE(screen->loadCount(), 0);
        QTRY_VERIFY(screen->hasLoadedOnce());
        QCOMPARE(screen->loadCount(), 1);
        QVERIFY(!screen->isLoadingPeriodContent());

        QSignalSpy loading(screen.get(), &SummaryWorkspaceModel::loadingChanged);
        bool everLoading = false;
        connect(screen.get(), &SummaryWorkspaceModel::loadingChanged, this,
            [&] { everLoading = everLoading || screen->isLoadingPeriodContent(); });
        // A period and an offset change in one turn: one load, no placeholder.
        screen->selectPeriod(u"Month"_s);
        screen->shiftPeriod(-1);
        settle();
        QTRY_COMPARE(screen->loadCount(), 2);
        settle();
        QCOMPARE(screen->loadCount(), 2);
        QVERIFY(!everLoading);
        QCOMPARE(screen->periodOffset(), -1);
    }

    void eachTriggerLoadsOnce_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addRow("entry saved") << u"entry"_s;
        QTest::addRow("entries notice") << u"notice"_s;
        QTest::addRow("week start") << u"weekStart"_s;
        QTest::addRow("rounding") << u"rounding"_s;
        QTest::addRow("task filter") << u"filter"_s;
        QTest::addRow("custom end") << u"customEnd"_s;
    }

    void eachTriggerLoadsOnce()
    {
        QFETCH(QString, trigger);
        TaskItem *task = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        f->track(task, f->day(0), 1);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        const int before = screen->loadCount();
        if (trigger == u"entry")
            f->track(task, f->day(0, 12), 1);
        else if (trigger == u"notice")
            f->notifications.post(AppNotificationName::timeEntriesChanged);
        else if (trigger == u"weekStart")
            f->auth.settings().setValue(u"weekStartDay"_s, 0);
        else if (trigger == u"rounding")
            f->auth.settings().setValue(u"timeRoundingMinutes"_s, 15);
        else if (trigger == u"filter")
            screen->toggleTaskFilter(task->id().toString(QUuid::WithoutBraces));
        else if (trigger == u"customEnd") {
            screen->selectPeriod(u"Custom"_s);
            settle();
            QTRY_COMPARE(screen->loadCount(), before + 1);
            QVERIFY(screen->setCustomEnd(f->day(-1)));
            QVERIFY(!screen->setCustomEnd(f->day(30)));
            settle();
            QTRY_COMPARE(screen->loadCount(), before + 2);
            return;
        }
        QTRY_COMPARE(screen->loadCount(), before + 1);
        settle();
        QCOMPARE(screen->loadCount(), before + 1);
    }

    void returningToAPeriodBuildsNothing()
    {
        TaskItem *task = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        f->track(task, f->day(0), 1.5);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        QCOMPARE(screen->chartBuildCount(), 1);
        const auto switchTo = [&](const QString &period) {
            const int loads = screen->loadCount();
            screen->selectPeriod(period);
            QTRY_COMPARE(screen->loadCount(), loads + 1);
        };
        switchTo(u"Month"_s);
        switchTo(u"Week"_s);
        QCOMPARE(screen->chartBuildCount(), 2);
        QCOMPARE(screen->chartCacheSize(), 2);

        // A filter is part of the key: built once, then found again; the cache keeps the rest.
        screen->toggleTaskFilter(task->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->chartBuildCount(), 3);
        screen->clearFilters();
        QTRY_COMPARE(screen->loadCount(), 5);
        QCOMPARE(screen->chartBuildCount(), 3);
        QCOMPARE(screen->chartCacheSize(), 3);

        // An entry saved empties it: the month is built again on return.
        f->track(task, f->day(0, 14), 1);
        QTRY_COMPARE(screen->chartBuildCount(), 4);
        QCOMPARE(screen->chartCacheSize(), 1);
        switchTo(u"Month"_s);
        QCOMPARE(screen->chartBuildCount(), 5);
    }

    void recolouredTaskShowsAtOnce()
    {
        Project *site = f->project(u"Site"_s, u"#34C759"_s);
        TaskItem *task = f->task(u"Build"_s, site);
        f->track(task, f->day(0), 1);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        const auto segmentColour = [&] {
            for (const ChartDataPoint &point : screen->chartData()) {
                if (point.taskName == u"Build"_s)
                    return point.colorHex;
            }
            return QString();
        };
        QCOMPARE(segmentColour(), u"#34C759"_s);
        task->setColorHex(u"#FF2D55"_s);
        f->context().save(u"recolour"_s);
        QTRY_COMPARE(segmentColour(), u"#FF2D55"_s);
        task->setColorHex(std::nullopt);
        site->setColorHex(u"#5856D6"_s);
        f->context().save(u"project recolour"_s);
        QTRY_COMPARE(segmentColour(), u"#5856D6"_s);
    }

    void scopeChangesEmptyTheCache_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addRow("workspace") << u"workspace"_s;
        QTest::addRow("user") << u"user"_s;
        QTest::addRow("role") << u"role"_s;
    }

    void scopeChangesEmptyTheCache()
    {
        QFETCH(QString, change);
        if (change == u"role")
            f->auth.signIn(SummaryWorkspaceFixture::boEmail);
        TaskItem *task = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        f->track(task, f->day(0), 1, f->annId);
        f->track(task, f->day(0, 12), 2, f->boId);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        screen->selectPeriod(u"Day"_s);
        QTRY_COMPARE(screen->chartBuildCount(), 2);
        QCOMPARE(screen->periodData().totalHours, change == u"role" ? 2.0 : 3.0);
        const int builds = screen->chartBuildCount();

        double expected = 0;
        if (change == u"workspace") {
            const QString other = f->auth.createWorkspace(f->annId.toString(QUuid::WithoutBraces), u"Side"_s);
            f->auth.controller().requestReloadWorkspaceAccess();
            QTRY_COMPARE(f->auth.controller().workspaceOptions().size(), qsizetype(2));
            f->auth.controller().requestSwitchWorkspace(other);
            QTRY_COMPARE(f->auth.controller().workspaceIdText(), other);
        } else if (change == u"user") {
            expected = 2;
            f->auth.signIn(SummaryWorkspaceFixture::boEmail);
            QCOMPARE(f->auth.controller().authState().userId(), std::optional(f->boId));
        } else {
            QVERIFY(!f->auth.controller().isOwnerOrAdmin());
            f->auth.backend().database().query(
                u"UPDATE workspace_members SET role = 'admin' WHERE user_id = ?"_s,
                {f->boId.toString(QUuid::WithoutBraces)});
            f->auth.controller().requestReloadWorkspaceAccess();
            QTRY_VERIFY(f->auth.controller().isOwnerOrAdmin());
            expected = 3;
        }
        // The hand-over may pass through several scopes: each empties the cache and loads.
        QTRY_COMPARE(screen->periodData().totalHours, expected);
        QVERIFY(screen->chartBuildCount() > builds);
        QCOMPARE(screen->chartCacheSize(), 1);
    }

    void shownAgainItShowsWhatChangedWhileHidden_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("weekHours");
        QTest::addColumn<QStringList>("taskRows");
        QTest::addColumn<bool>("overEstimate");
        QTest::addRow("nothing") << u"nothing"_s << 3.0 << QStringList {u"Alpha"_s, u"Build"_s} << false;
        QTest::addRow("an entry added") << u"entry"_s << 4.0 << QStringList {u"Build"_s, u"Alpha"_s} << true;
        QTest::addRow("a task renamed") << u"rename"_s << 3.0 << QStringList {u"Build"_s, u"Zeta"_s} << false;
        QTest::addRow("another user") << u"user"_s << 0.0 << QStringList {} << false;
    }

    // What the screens keep of the store between visits is read again after a save of what it is
    // made of, or for another scope, and only then.
    void shownAgainItShowsWhatChangedWhileHidden()
    {
        QFETCH(QString, change);
        QFETCH(double, weekHours);
        QFETCH(QStringList, taskRows);
        QFETCH(bool, overEstimate);
        Project *site = f->project(u"Site"_s, u"#34C759"_s);
        TaskItem *alpha = f->task(u"Alpha"_s, site);
        TaskItem *build = f->task(u"Build"_s, site);
        build->setEstimatedHours(2.0);
        f->track(alpha, f->day(0, 7), 1.5);
        f->track(build, f->day(0, 9), 1.5);
        SummaryReadCache &reads = *f->environment->reads();
        const auto visit = [&] {
            std::unique_ptr<SummaryWorkspaceModel> screen(f->environment->makeScreen(nullptr));
            screen->screenShown();
            if (!QTest::qWaitFor([&] { return screen->hasLoadedOnce(); }))
                return screen;
            screen->insights()->refreshReportInsights();
            return screen;
        };
        const auto rows = [](const SummaryWorkspaceModel &screen) {
            QStringList names;
            for (const TaskTotal &total : screen.periodData().taskTotals)
                names.append(total.task->name());
            return names;
        };
        {
            auto first = visit();
            QVERIFY(first->hasLoadedOnce());
            QCOMPARE(rows(*first), (QStringList {u"Alpha"_s, u"Build"_s}));
            QVERIFY(first->insights()->deterministicInsights().empty());
            QCOMPARE(first->makeDashboard(true, first.get())->headlines()[1].value, 3.0 * 3600);
        }
        const int sorts = reads.taskSortCount();
        const int gathers = reads.evidenceGatherCount();
        const int rebuilds = reads.dashboardEntries()->rebuildCount();

        if (change == u"entry") {
            f->track(build, f->day(0, 11), 1);
        } else if (change == u"rename") {
            alpha->setName(u"Zeta"_s);
            f->context().save(u"rename"_s);
        } else if (change == u"user") {
            f->auth.signIn(SummaryWorkspaceFixture::boEmail);
            QCOMPARE(f->auth.controller().authState().userId(), std::optional(f->boId));
        }

        auto again = visit();
        QVERIFY(again->hasLoadedOnce());
        QCOMPARE(rows(*again), taskRows);
        QCOMPARE(!again->insights()->deterministicInsights().empty(), overEstimate);
        PersonalDashboardModel *dashboard = again->makeDashboard(true, again.get());
        QCOMPARE(dashboard->headlines()[1].value, weekHours * 3600);
        // A saved entry touches its task too: only a visit without a save sorts nothing.
        QCOMPARE(reads.taskSortCount() > sorts, change == u"rename" || change == u"entry");
        QCOMPARE(reads.evidenceGatherCount() > gathers, change != u"nothing");
        QCOMPARE(
            reads.dashboardEntries()->rebuildCount() > rebuilds, change == u"entry" || change == u"user");
    }

    void controlsEditTheSelection()
    {
        auto screen = f->shownScreen();
        QVERIFY(screen);
        QCOMPARE(screen->selectedPeriod(), ReportPeriod::Week);
        QVERIFY(screen->isViewingCurrentPeriod());
        QCOMPARE(screen->jumpTitle(), u"This Week"_s);
        screen->shiftPeriod(-1);
        screen->shiftPeriod(-1);
        QVERIFY(!screen->isViewingCurrentPeriod());
        // The kind already chosen returns to its current period.
        screen->selectPeriod(u"Week"_s);
        QCOMPARE(screen->periodOffset(), 0);
        screen->selectPeriod(u"Custom"_s);
        QVERIFY(screen->isViewingCurrentPeriod());
        QCOMPARE(screen->jumpTitle(), u"Current Range"_s);
        QCOMPARE(screen->periodInterval().start.daysTo(screen->periodInterval().end), 8);
        screen->shiftPeriod(-1);
        QVERIFY(!screen->isViewingCurrentPeriod());
        screen->jumpToCurrentPeriod();
        QVERIFY(screen->isViewingCurrentPeriod());
        QCOMPARE(screen->customEnd(), f->clock.now());
        // The end refuses a day before the start.
        QVERIFY(!screen->setCustomEnd(screen->customStart().addDays(-1)));
        QVERIFY(screen->setCustomEnd(screen->customStart()));
        screen->selectPeriod(u"nonsense"_s);
        QCOMPARE(screen->selectedPeriod(), ReportPeriod::Custom);
    }

    void taskRowsFilterAndADeletedTaskClearsTheFilter()
    {
        Project *site = f->project(u"Site"_s, u"#34C759"_s, {}, u"Acme"_s);
        TaskItem *build = f->task(u"Build"_s, site);
        TaskItem *plan = f->task(u"Plan"_s, f->project(u"Ops"_s, u"#FF9500"_s));
        f->track(build, f->day(0, 8), 2);
        f->track(plan, f->day(0, 11), 1);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        SummaryTaskTotalsModel &rows = *screen->taskTotals();
        QCOMPARE(rows.rows().size(), size_t(2));
        QCOMPARE(rows.rows()[0].subtitle, u"Acme • Site"_s);
        QCOMPARE(rows.rows()[1].subtitle, u"Ops"_s);
        QCOMPARE(rows.rows()[0].durationText, u"2:00"_s);

        screen->toggleTaskFilter(rows.rows()[1].taskId);
        QVERIFY(screen->hasTaskFilter());
        QVERIFY(rows.rows()[1].isSelected);
        QTRY_COMPARE(screen->periodData().filteredEntries.size(), size_t(1));
        // Every task stays listed and the totals keep the whole period.
        QCOMPARE(rows.rows().size(), size_t(2));
        QCOMPARE(screen->periodData().totalHours, 3.0);

        f->context().remove(plan);
        f->context().save(u"delete task"_s);
        QTRY_VERIFY(!screen->hasTaskFilter());
        // Its entries went with it; the rest of the period shows unfiltered.
        QTRY_COMPARE(screen->taskTotals()->rows().size(), size_t(1));
        QCOMPARE(screen->periodData().filteredEntries.size(), size_t(1));
        QCOMPARE(screen->periodData().filteredEntries.front()->task(), build);
    }

    void actsRightAfterADeleteReadWhatTheStoreHoldsNow_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addRow("another task's row") << u"pick"_s;
        QTest::addRow("clear filters") << u"clear"_s;
        QTest::addRow("CSV export") << u"csv"_s;
    }

    // A save frees what it deleted, while the load it starts waits for the next turn: a person's act
    // in between reads the period again instead of the objects the last load listed.
    void actsRightAfterADeleteReadWhatTheStoreHoldsNow()
    {
        QFETCH(QString, act);
        QTemporaryDir folder;
        ScriptedSavePanel panel;
        panel.answer = QUrl::fromLocalFile(folder.filePath(u"summary.csv"_s));
        f->savePanel = &panel;
        TaskItem *build = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        TaskItem *plan = f->task(u"Plan"_s, f->project(u"Ops"_s, u"#FF9500"_s));
        f->track(build, f->day(0, 8), 2);
        f->track(plan, f->day(0, 11), 1);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        const QString buildId = build->id().toString(QUuid::WithoutBraces);
        if (act == u"clear") {
            screen->toggleTaskFilter(buildId);
            QTRY_COMPARE(screen->periodData().filteredEntries.size(), size_t(1));
        }
        QCOMPARE(screen->taskTotals()->rows().size(), size_t(2));

        f->context().remove(plan);
        f->context().save(u"delete task"_s);
        if (act == u"pick")
            screen->toggleTaskFilter(buildId);
        else if (act == u"clear")
            screen->clearFilters();
        else
            screen->exportCSV();

        const std::vector<SummaryTaskTotalsModel::Row> &rows = screen->taskTotals()->rows();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].name, u"Build"_s);
        QCOMPARE(rows[0].isSelected, act == u"pick");
        QCOMPARE(screen->periodData().filteredEntries.size(), size_t(1));
        if (act == u"csv") {
            QFile csv(folder.filePath(u"summary.csv"_s));
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines[1].contains(u"Build"_s));
        }
    }

    // The ledger keeps the entries of the last load until the next turn's load: a frame drawn in
    // between reads every row, the deleted entry's among them.
    void ledgerReadRightAfterADeleteListsTheEntryAsGone()
    {
        TaskItem *build = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        TimeEntry *kept = f->track(build, f->day(0, 8), 2);
        TimeEntry *deleted = f->track(build, f->day(0, 11), 1);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        SummaryLedgerModel *ledger = screen->ledger();
        const int rows = ledger->rowCount();
        const QUuid deletedId = deleted->id();

        f->context().remove(deleted);
        f->context().save(u"delete entry"_s);
        QCOMPARE(ledger->rowCount(), rows);
        QStringList existing;
        for (int r = 0; r < rows; ++r) {
            const auto *row = qobject_cast<LedgerEntryRowModel *>(
                ledger->data(ledger->index(r), SummaryLedgerModel::RowRole).value<QObject *>());
            if (row && row->exists())
                existing << row->entryId();
        }
        QCOMPARE(existing, QStringList {kept->id().toString(QUuid::WithoutBraces)});
        const auto *gone = qobject_cast<LedgerEntryRowModel *>(ledger->rowFor(deletedId));
        QVERIFY(!gone || !gone->exists());

        QTRY_VERIFY(!ledger->rowFor(deletedId));
        QVERIFY(ledger->rowFor(kept->id()));
    }

    void runningTimerTicksItsRowWithoutLoading()
    {
        TaskItem *task = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        TimeEntry *running = f->track(task, f->clock.now().addSecs(-600), -1);
        TimeEntry *other = f->track(task, f->clock.now().addSecs(-300), -1, f->boId);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        const int loads = screen->loadCount();
        const int builds = screen->chartBuildCount();
        auto *row = qobject_cast<LedgerEntryRowModel *>(screen->ledger()->rowFor(running->id()));
        QVERIFY(row);
        QVERIFY(screen->ledger()->rowFor(other->id()));
        const QString before = row->durationText();
        f->clock.advance(90 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(row->durationText() != before, 3000);
        QCOMPARE(screen->loadCount(), loads);
        QCOMPARE(screen->chartBuildCount(), builds);
    }

    void exportFileNamesFollowThePeriod_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("pdf");
        QTest::addRow("week") << u"Week"_s << 0 << u"Velto-Report-Week-2026-03-02.csv"_s
                              << u"Velto-Report-Week-2026-03-02.pdf"_s;
        QTest::addRow("day") << u"Day"_s << 0 << u"Velto-Report-2026-03-04.csv"_s
                             << u"Velto-Report-2026-03-04.pdf"_s;
        QTest::addRow("last month") << u"Month"_s << -1 << u"Velto-Report-2026-02.csv"_s
                                    << u"Velto-Report-2026-02.pdf"_s;
        QTest::addRow("year") << u"Year"_s << 0 << u"Velto-Report-2026.csv"_s << u"Velto-Report-2026.pdf"_s;
        QTest::addRow("custom") << u"Custom"_s << 0 << u"Velto-Report-2026-02-25_to_2026-03-04.csv"_s
                                << u"Velto-Report-2026-02-25_to_2026-03-04.pdf"_s;
    }

    void exportFileNamesFollowThePeriod()
    {
        QFETCH(QString, period);
        QFETCH(int, offset);
        QFETCH(QString, csv);
        QFETCH(QString, pdf);
        ScriptedSavePanel panel; // answers with a cancel: nothing is written
        f->savePanel = &panel;
        TaskItem *task = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s));
        f->track(task, f->day(0, 8), 1);
        f->track(task, f->day(28, 8), 1);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        screen->selectPeriod(period);
        if (offset)
            screen->shiftPeriod(offset);
        QTRY_VERIFY(screen->hasFilteredEntries());
        screen->exportCSV();
        screen->exportPDF();
        QCOMPARE(panel.requests.size(), 2);
        QCOMPARE(panel.requests[0].suggestedName, csv);
        QCOMPARE(panel.requests[1].suggestedName, pdf);
        QVERIFY(panel.failures.isEmpty());
    }

    void filteredExportsDescribeTheFilteredTime()
    {
        QTemporaryDir folder;
        ScriptedSavePanel panel;
        f->savePanel = &panel;
        TaskItem *build = f->task(u"Build"_s, f->project(u"Site"_s, u"#34C759"_s, Decimal(100), u"Acme"_s));
        TaskItem *plan = f->task(u"Plan"_s, f->project(u"Ops"_s, u"#FF9500"_s));
        f->track(build, f->day(0, 8), 2);
        f->track(plan, f->day(0, 11), 1);
        f->track(nullptr, f->day(1, 11), 4);
        auto screen = f->shownScreen();
        QVERIFY(screen);
        // Without a filter the PDF's rows leave out the entry without a task, and so do its totals.
        QCOMPARE(screen->periodData().totalHours, 7.0);
        QCOMPARE(*screen->pdfReport().totalHours, 3.0);

        screen->toggleTaskFilter(build->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->periodData().filteredEntries.size(), size_t(1));
        panel.answer = QUrl::fromLocalFile(folder.filePath(u"summary.csv"_s));
        screen->exportCSV();
        QFile csv(folder.filePath(u"summary.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].contains(u"Build"_s));

        panel.answer = QUrl::fromLocalFile(folder.filePath(u"summary.pdf"_s));
        screen->exportPDF();
        QVERIFY(panel.failures.isEmpty());
        PdfProbe pdf(folder.filePath(u"summary.pdf"_s));
        QVERIFY(pdf.pageCount() >= 1);
        const QString text = pdf.text(0);
        QVERIFY2(text.contains(u"2.0h"_s), qPrintable(text));
        QVERIFY(!text.contains(u"7.0h"_s));
        QVERIFY(!text.contains(u"Plan"_s));
        QVERIFY(text.contains(u"$200.00"_s));
    }
};

QTEST_MAIN(SummaryWorkspaceTest)
#include "tst_summaryworkspace.moc"
