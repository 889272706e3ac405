// The Summary screen's personal dashboard and sync strips as a person meets them, offscreen,
// light and dark: the headline rows up, down and the same with 100:00 in its column; this week
// without categories and with nine; one and three projects; the drift banner with a pending
// count, with both totals and while syncing; the pending row with an upload error and without.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "HoldingHttpProxy.h"
#include "KitViewFixture.h"
#include "SummarySyncFixture.h"
#include "estimates/EstimateBudgets.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/ProjectEstimate.h"
#include "platform/supabase/SupabaseAuth.h"
#include "reports/views/dashboard/PersonalDashboardModel.h"
#include "reports/views/summary/SummaryEnvironment.h"
#include "reports/views/summary/SummaryInsights.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_SummaryPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_InsightsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray dashboardScreenQml = "import Velto.Reports.Summary\n"
                                      "SummaryWorkspaceView { focus: true }\n";

QString dashboardScheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

QList<QQuickItem *> named(QQuickItem *from, const QString &name)
{
    QList<QQuickItem *> found;
    if (from->objectName() == name)
        found.append(from);
    for (QQuickItem *child : from->childItems())
        found += named(child, name);
    return found;
}

QStringList texts(QQuickView &view, const QString &name)
{
    QStringList found;
    for (QQuickItem *item : named(view.rootObject(), name)) {
        if (item->isVisible())
            found.append(item->property("text").toString());
    }
    return found;
}

} // namespace

class DashboardViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SummarySyncFixture> f;
    std::unique_ptr<SummaryEnvironment> environment;
    KitViewFixture kit;

    std::unique_ptr<QQuickView> show(QSize size = QSize(1100, 820), SupabaseClient *backend = nullptr)
    {
        SummaryWorkspaceModel::Services services = f->services();
        services.backend = backend;
        environment = std::make_unique<SummaryEnvironment>(services);
        auto view = kit.show(
            dashboardScreenQml, size, {{u"environment"_s, QVariant::fromValue(environment.get())}});
        if (view && !QTest::qWaitFor([&] { return screenOf(*view) && screenOf(*view)->hasLoadedOnce(); }))
            return nullptr;
        return view;
    }

    static SummaryWorkspaceModel *screenOf(QQuickView &view)
    {
        return view.rootObject()->property("screen").value<SummaryWorkspaceModel *>();
    }

    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *item = KitViewFixture::item(view, name);
        return item && item->isVisible();
    }

    /// A finished entry, uploaded: the server's total agrees and no banner shows.
    TimeEntry *tracked(const QDateTime &start, double hours, TaskItem *task = nullptr)
    {
        TimeEntry *entry = f->track(start, hours);
        if (task) {
            entry->setTask(task);
            f->context().save(u"fixture"_s);
        }
        if (awaitBlocking(f->engine().pushAndSave(ModelRef<TimeEntry>(entry))))
            qFatal("the upload failed");
        return entry;
    }

    TaskItem *projectTask(const QString &project, const QString &client, const QString &colorHex)
    {
        Client *owner = client.isEmpty()
            ? nullptr
            : f->context().insert(Client::make({.workspaceId = f->studioId, .name = client}));
        Project *made = f->context().insert(Project::make(
            {.workspaceId = f->studioId, .name = project, .colorHex = colorHex, .client = owner}));
        TaskItem *task = f->context().insert(TaskItem::make(
            {.workspaceId = f->studioId, .userId = f->userId, .name = u"Work"_s, .project = made}));
        task->setNeedsSync(false);
        return task;
    }

    void categorised(TimeEntry *entry, int count)
    {
        static const QStringList colours {u"#3B82F6"_s, u"#A855F7"_s, u"#F97316"_s, u"#22C55E"_s,
            u"#14B8A6"_s, u"#6366F1"_s, u"#64748B"_s, u"#EC4899"_s, u"#EAB308"_s};
        QDateTime start = entry->startedAt();
        for (int i = 0; i < count; ++i) {
            ActivityCategory *category = f->context().insert(ActivityCategory::make({.userId = f->userId,
                .name = u"Category <%1>"_s.arg(i + 1),
                .colorHex = colours[i % colours.size()]}));
            const int minutes = 20 - 2 * i;
            f->context().insert(ActivitySession::make({.userId = f->userId,
                .workspaceId = f->studioId,
                .startedAt = start,
                .endedAt = start.addSecs(minutes * 60),
                .appName = u"Kate"_s,
                .bundleIdentifier = u"org.kde.kate"_s,
                .timeEntry = entry,
                .category = category}));
            start = start.addSecs(minutes * 60);
        }
        f->context().save(u"fixture"_s);
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<SummarySyncFixture>();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        environment.reset();
        f.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    // Wednesday 4 March: two hours today against nothing a week ago; this week's 3:45 against five
    // hours by last Wednesday; a hundred hours this month as in February.
    void headlineRowsAndNineCategories_data() { schemes_data(); }
    void headlineRowsAndNineCategories()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        TimeEntry *today = tracked(f->day(0, 7), 2);
        tracked(f->day(3, 0), 96.25);
        tracked(f->day(8), 5);
        tracked(f->day(30), 100);
        categorised(today, 9);
        TaskItem *acme = projectTask(u"Launch"_s, u"Acme <Corp>"_s, u"#34C759"_s);
        TaskItem *solo = projectTask(u"Research"_s, QString(), u"#AF52DE"_s);
        tracked(f->day(1, 9), 1.5, acme);
        tracked(f->day(1, 11), 0.25, solo);
        auto view = show();
        QVERIFY(view);

        QCOMPARE(texts(*view, u"headlineValue"_s), (QStringList {u"2:00"_s, u"3:45"_s, u"100:00"_s}));
        QCOMPARE(texts(*view, u"headlineComparison"_s),
            (QStringList {
                u"+2h 00m vs last week"_s, u"-1h 15m vs last week"_s, u"About the same vs last month"_s}));
        QList<QQuickItem *> rows = named(view->rootObject(), u"headlineRow"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(QAccessible::queryAccessibleInterface(rows[0])->text(QAccessible::Name),
            u"Today, 2 hours, 0 minutes, +2h 00m vs last week"_s);
        // 100:00 shrinks to its column rather than spilling over the comparison.
        QQuickItem *month = named(view->rootObject(), u"headlineValue"_s)[2];
        QVERIFY(month->property("contentWidth").toReal() <= 112);

        QCOMPARE(named(view->rootObject(), u"categorySegment"_s).size(), 9);
        QCOMPARE(named(view->rootObject(), u"categoryLegendRow"_s).size(), 6);
        QVERIFY(!shown(*view, u"categoryEmptyText"_s));
        QCOMPARE(texts(*view, u"horizontalChartLabel"_s),
            (QStringList {
                u"No Client — Website Redesign"_s, u"Acme <Corp> — Launch"_s, u"No Client — Research"_s}));
        QCOMPARE(KitViewFixture::item(*view, u"projectChart"_s)->height(), 140.0);
        QCOMPARE(
            texts(*view, u"horizontalChartAnnotation"_s), (QStringList {u"2:00"_s, u"1:30"_s, u"0:15"_s}));
        KitViewFixture::save(*view, u"dashboard-week-%1.png"_s.arg(dashboardScheme(dark)));
    }

    void noCategoriesAndOneProject_data() { schemes_data(); }
    void noCategoriesAndOneProject()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        tracked(f->day(0, 9), 2.5);
        auto view = show(QSize(1000, 700));
        QVERIFY(view);
        QVERIFY(shown(*view, u"categoryEmptyText"_s));
        QVERIFY(!shown(*view, u"categoryBar"_s));
        QCOMPARE(KitViewFixture::item(*view, u"projectChart"_s)->height(), 80.0);
        QCOMPARE(texts(*view, u"horizontalChartAnnotation"_s), QStringList {u"2:30"_s});
        QCOMPARE(texts(*view, u"horizontalChartMark"_s), (QStringList {u"0"_s, u"1h"_s, u"2h"_s, u"3h"_s}));
        KitViewFixture::save(*view, u"dashboard-one-project-%1.png"_s.arg(dashboardScheme(dark)));
    }

    void driftBanner_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("state");
        for (const bool dark : {false, true}) {
            for (const QString &state : {u"pending"_s, u"totals"_s, u"syncing"_s})
                QTest::addRow("%s %s", qPrintable(dashboardScheme(dark)), qPrintable(state)) << dark << state;
        }
    }
    void driftBanner()
    {
        QFETCH(bool, dark);
        QFETCH(QString, state);
        KitViewFixture::applyScheme(dark);
        f->trackUploaded(f->day(2), 1);
        if (state == u"totals"_s) {
            TimeEntry *shortened = f->trackUploaded(f->day(1), 1);
            f->otherDeviceWrites(shortened->id(), f->day(1), f->day(1, 9.5));
        } else {
            f->track(f->day(1), 2);
        }
        auto view = show();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(shown(*view, u"syncDriftBanner"_s), 5000);
        const QString detail = KitViewFixture::item(*view, u"syncDriftDetail"_s)->property("text").toString();
        QQuickItem *button = KitViewFixture::item(*view, u"syncNowButton"_s);
        if (state == u"totals"_s) {
            QCOMPARE(detail, u"Local: 2h 00m · Server: 1h 30m. Try retrying sync."_s);
            QVERIFY(!shown(*view, u"pendingSyncRow"_s));
        } else {
            QCOMPARE(detail, u"1 entry not yet pushed to Supabase. Other devices show the lower number."_s);
            QVERIFY(shown(*view, u"pendingSyncRow"_s));
        }
        if (state == u"syncing"_s) {
            // Reached by Tab and pressed by Return.
            button->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(view.get(), Qt::Key_Return);
            QCOMPARE(button->property("text").toString(), u"Syncing…"_s);
            QVERIFY(!button->isEnabled());
        } else {
            QCOMPARE(button->property("text").toString(), u"Sync now"_s);
        }
        KitViewFixture::save(*view, u"dashboard-banner-%1-%2.png"_s.arg(state, dashboardScheme(dark)));
        QTRY_VERIFY_WITH_TIMEOUT(!screenOf(*view)->syncCheck()->isRepairing(), 10000);
    }

    // The delivery insights of the week with the brief on its way, in, or failed: an estimate of
    // Website Redesign with ten hours open before a milestone three days out.
    void insights_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("state");
        for (const bool dark : {false, true}) {
            for (const QString &state : {u"loading"_s, u"loaded"_s, u"error"_s})
                QTest::addRow("%s %s", qPrintable(dashboardScheme(dark)), qPrintable(state)) << dark << state;
        }
    }
    void insights()
    {
        QFETCH(bool, dark);
        QFETCH(QString, state);
        KitViewFixture::applyScheme(dark);
        Project *project = f->task->project();
        ProjectEstimate *estimate = f->context().insert(ProjectEstimate::make({.project = project}));
        ProjectEstimateCategoryBudget budget;
        budget.lineItemId = QUuid::createUuid();
        budget.categoryName = u"Build"_s;
        budget.hours = 12;
        EstimateBudgets::storeCategoryBudgets(*estimate, {budget});
        EstimateBudgets::storeMilestones(*estimate,
            {{QUuid::createUuid(), u"Beta <launch>"_s, f->day(-3, 17), std::nullopt, {*budget.lineItemId},
                std::nullopt}});
        tracked(f->day(1), 2);
        // The brief's requests pass a proxy that can hold them.
        HoldingHttpProxy proxy(f->auth.backend().url());
        SupabaseClient backend(proxy.url(), u"test-anon-key"_s);
        awaitBlocking(backend.auth().signInWithPassword(SummarySyncFixture::annEmail, u"password1"_s));
        if (state == u"loading"_s)
            proxy.hold("report-insights");
        if (state == u"error"_s)
            proxy.pause();
        auto view = show(QSize(1100, 900), &backend);
        QVERIFY(view);
        SummaryInsights *insights = screenOf(*view)->insights();
        QTRY_VERIFY_WITH_TIMEOUT(!insights->deterministicInsights().empty(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(insights->briefState(), state, 15000);
        // The brief asked on appearing had no insights yet; the one asked after them names the milestone.
        if (state == u"loaded"_s)
            QTRY_VERIFY_WITH_TIMEOUT(insights->briefText().contains(u"Beta <launch>"_s), 10000);
        QVERIFY(shown(*view, u"reportInsightsView"_s));
        const QVariantMap first = insights->insightRows().first().toMap();
        QCOMPARE(first.value(u"kind"_s).toString(), u"milestonePace"_s);
        KitViewFixture::save(*view, u"dashboard-insights-%1-%2.png"_s.arg(state, dashboardScheme(dark)));
        if (state == u"loading"_s)
            proxy.release();
    }

    void pendingRow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("failed");
        for (const bool dark : {false, true}) {
            QTest::addRow("%s with an error", qPrintable(dashboardScheme(dark))) << dark << true;
            QTest::addRow("%s waiting", qPrintable(dashboardScheme(dark))) << dark << false;
        }
    }
    void pendingRow()
    {
        QFETCH(bool, dark);
        QFETCH(bool, failed);
        KitViewFixture::applyScheme(dark);
        // Nothing on the server: the banner follows once the server's total settles.
        TimeEntry *first = f->track(f->day(1), 1);
        f->track(f->day(2), 0.5);
        const QString error = u"Failed to write time entry: the server refused it (HTTP 403) for a reason "
                              "long enough to need more than one line in the row"_s;
        if (failed) {
            first->setLastSyncError(error);
            f->context().save(u"fixture"_s);
        }
        auto view = show();
        QVERIFY(view);
        QVERIFY(shown(*view, u"pendingSyncRow"_s));
        QCOMPARE(KitViewFixture::item(*view, u"pendingSyncTitle"_s)->property("text").toString(),
            u"2 entries pending sync"_s);
        QQuickItem *detail = KitViewFixture::item(*view, u"pendingSyncDetail"_s);
        QCOMPARE(detail->property("text").toString(),
            failed ? error : u"Local time exists that has not reached Supabase yet."_s);
        QCOMPARE(detail->property("lineCount").toInt(), 1);
        KitViewFixture::save(*view,
            u"dashboard-pending-%1-%2.png"_s.arg(failed ? u"error"_s : u"waiting"_s, dashboardScheme(dark)));
        // Retry takes both up; the row goes.
        QQuickItem *retry = KitViewFixture::item(*view, u"retryButton"_s);
        retry->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(*view, u"pendingSyncRow"_s), 10000);
    }
};

QTEST_MAIN(DashboardViewsTest)
#include "tst_dashboardviews.moc"
