// A project's page and the project list sheet as a person meets them, offscreen, light and dark:
// a member's page; an owner's over its estimate with a red milestone, unmapped work, the verdict
// with its lists, the pulse's hover card and both mapping cards (one mapped, one not connected);
// the written summary with "AI unavailable" on a project without tasks; the list sheet signed out
// with the editor drawer open and signed in. Screenshots land in the build folder for a look by
// eye; any QML warning fails.
#include "KitViewFixture.h"
#include "ProjectPageFixture.h"
#include "clients/ProjectInsight.h"
#include "clients/ProjectInsightService.h"
#include "clients/views/ClientsEnvironment.h"
#include "clients/views/ClientsViewModel.h"
#include "clients/views/ProjectManagementModel.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)

using namespace Qt::StringLiterals;

namespace {

QString projectScheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

} // namespace

class ProjectViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProjectPageFixture> f;
    std::unique_ptr<ClientsEnvironment> environment;
    KitViewFixture kit;

    std::unique_ptr<QQuickView> showPage(Project *project, QSize size = QSize(1180, 1500))
    {
        ClientsViewModel::Services services {&f->context(), &f->auth.controller(), f->sync.get(),
            &f->notifications, &f->auth.settings(), &f->auth.clock(), &f->auth.client(), f->environment.get(),
            QTimeZone::utc()};
        services.releaseFlags = &f->flags;
        services.workManagement = &f->work;
        environment = std::make_unique<ClientsEnvironment>(services);
        auto view = kit.show("import Velto.Clients\nClientsView { focus: true }\n", size,
            {{u"environment"_s, QVariant::fromValue(environment.get())}});
        if (!view)
            return view;
        screenOf(*view)->openProject(project->id().toString(QUuid::WithoutBraces));
        return view;
    }

    static ClientsViewModel *screenOf(QQuickView &view)
    {
        return view.rootObject()->property("screen").value<ClientsViewModel *>();
    }

    /// Website Redesign over its 10-hour estimate: Design overrun, Copy without a category, a
    /// milestone three days out already passed, a month of hours, and a fresh verdict cached.
    void populateOwnerProject()
    {
        const QDateTime now = f->auth.clock().now();
        const QUuid designLine = QUuid::createUuid();
        ProjectEstimate *estimate = f->context().insert(ProjectEstimate::make({.project = f->website}));
        ProjectEstimateCategoryBudget design;
        design.lineItemId = designLine;
        design.categoryName = u"Design"_s;
        design.colorHex = u"#AF52DE"_s;
        design.hours = 4;
        ProjectEstimateCategoryBudget build = design;
        build.lineItemId = QUuid::createUuid();
        build.categoryName = u"Development"_s;
        build.colorHex = u"#007AFF"_s;
        build.hours = 6;
        EstimateBudgets::storeCategoryBudgets(*estimate, {design, build});
        EstimateBudgets::storeMilestones(*estimate,
            {{QUuid::createUuid(), u"Design sign-off"_s, now.addDays(3), std::nullopt, {designLine}, {}}});
        TaskItem *layout = f->task(u"Homepage layout"_s);
        layout->setStageName(u"Design"_s);
        layout->setEstimatedHours(4.0);
        TaskItem *launch = f->task(u"Launch"_s);
        launch->setStageName(u"Development"_s);
        for (int day = 1; day < 120; day += 4)
            f->track(day % 3 ? layout : launch, now.addDays(-day), 0.4 + (day % 5) * 0.3);
        f->track(f->task(u"Copy"_s), now.addSecs(-5400), 1.5);
        f->website->setSupabaseId(QUuid::createUuid());
        f->context().save(u"fixture"_s);

        const ProjectAIInsight verdict {u"over_budget"_s,
            u"Website Redesign is past its estimate; design took longer than planned."_s,
            {u"Design is over its budget by 3.1h."_s, u"Design sign-off still needs time."_s},
            {u"Copy has no category."_s},
            {u"Review the remaining scope with the client."_s, u"Give Copy a stage."_s},
            {u"Is the launch date fixed?"_s, u"<b>Who</b> approves design?"_s}};
        f->auth.settings().setValue(
            ProjectAIInsightCache::key(f->website->id()), ProjectAIInsightCache {verdict, now}.encode());

        f->work.keepPublishedStates = true;
        f->work.connect(WorkManagementProvider::Linear);
        f->work.publishProjects(WorkManagementProvider::Linear,
            {{u"lin-1"_s, u"Marketing site"_s, std::nullopt,
                WorkManagementExternalTeamList {{{u"t1"_s, u"Web"_s, std::nullopt}}}}});
        f->work.publishLinks(WorkManagementProvider::Linear,
            {{u"link-1"_s, *f->website->supabaseId(), u"lin-1"_s, u"Marketing site"_s, u"Web"_s, {}}});
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<ProjectPageFixture>();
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

    void memberPage_data() { schemes_data(); }
    void memberPage()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn(ProjectPageFixture::boEmail);
        populateOwnerProject();
        auto view = showPage(f->website, QSize(1180, 980));
        QVERIFY(view);
        QTRY_VERIFY(KitViewFixture::item(*view, u"projectDetailPane"_s));
        QVERIFY(!KitViewFixture::item(*view, u"importEstimateButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"editProjectButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"estimateVsActual"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"projectInsightSection"_s));
        QVERIFY(KitViewFixture::item(*view, u"contributors"_s)->isVisible());
        KitViewFixture::save(*view, u"project-member-%1.png"_s.arg(projectScheme(dark)));
    }

    void ownerPage_data() { schemes_data(); }
    void ownerPage()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        populateOwnerProject();
        auto view = showPage(f->website);
        QVERIFY(view);
        ProjectDetailModel *page = screenOf(*view)->projectDetail();
        QVERIFY(page);
        QTRY_COMPARE(
            KitViewFixture::item(*view, u"insightStatus"_s)->property("text").toString(), u"Over budget"_s);
        QCOMPARE(KitViewFixture::item(*view, u"projectTitle"_s)->property("text").toString(),
            u"Website Redesign"_s);
        QVERIFY(KitViewFixture::item(*view, u"unmappedBadge"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"unmappedCallout"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"mappingCardLinear"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"connectHint"_s));
        // The hovered day's card, on the day of the Copy entry: "today" has no hours in the first
        // ninety minutes after midnight.
        page->hoverPulseDay(f->auth.clock().now().addSecs(-5400).date().toString(Qt::ISODate), true);
        QTRY_VERIFY(KitViewFixture::item(*view, u"pulseHoverCard"_s)->isVisible());
        KitViewFixture::save(*view, u"project-owner-%1.png"_s.arg(projectScheme(dark)));
    }

    // At the default window size the year does not fit at the smallest cells: the current week
    // stays in view at the right, and the grid area is no taller than its cells.
    void pulseKeepsTheCurrentWeeksInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("scrolls");
        QTest::addRow("default window") << QSize(760, 640) << false << true;
        QTest::addRow("editor beside") << QSize(760, 640) << true << true;
        QTest::addRow("wide") << QSize(1180, 900) << false << false;
    }
    void pulseKeepsTheCurrentWeeksInView()
    {
        QFETCH(QSize, size);
        QFETCH(bool, editor);
        QFETCH(bool, scrolls);
        f->signIn();
        populateOwnerProject();
        auto view = showPage(f->website, size);
        QVERIFY(view);
        if (editor) {
            screenOf(*view)->editProject(f->website->id().toString(QUuid::WithoutBraces));
            QTRY_VERIFY(KitViewFixture::item(*view, u"projectEditor"_s));
        }
        const QString today = f->auth.clock().now().date().toString(Qt::ISODate);
        QQuickItem *area = nullptr;
        QQuickItem *cell = nullptr;
        QTRY_VERIFY((area = KitViewFixture::item(*view, u"pulseGridArea"_s))
            && (cell = KitViewFixture::item(*view, u"pulseCell-"_s + today)));
        QQuickItem *weeks = KitViewFixture::item(*view, u"pulseWeeks"_s);
        // What is wrong with the grid once laid out, or nothing.
        const auto fault = [&]() -> QString {
            QQuickItem *card = KitViewFixture::item(*view, u"projectPulseCard"_s);
            const QRectF inCard = area->mapRectToItem(card, QRectF(0, 0, area->width(), area->height()));
            if (inCard.right() > card->width() - 11.5)
                return u"grid to %1 in a card %2 wide"_s.arg(inCard.right()).arg(card->width());
            if (weeks->property("scrollable").toBool() != scrolls)
                return u"%1 wide in %2"_s.arg(weeks->property("contentWidth").toReal()).arg(weeks->width());
            const QRectF shown = cell->mapRectToItem(area, QRectF(0, 0, cell->width(), cell->height()));
            if (shown.left() < 31 || shown.right() > area->width())
                return u"today at %1 to %2 of %3"_s.arg(shown.left()).arg(shown.right()).arg(area->width());
            QQuickItem *week = cell->parentItem();
            const qreal below = area->height() - week->mapToItem(area, QPointF(0, week->height())).y();
            return below > 8.5 ? u"%1 empty under the grid"_s.arg(below) : QString();
        };
        QTRY_COMPARE(fault(), QString());
        if (scrolls)
            KitViewFixture::save(
                *view, u"project-pulse-%1.png"_s.arg(editor ? u"editor"_s : u"default-size"_s));
    }

    // The milestone's day as the person's locale writes an abbreviated date.
    void milestoneDateReadsInThePersonsLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addRow("en_US") << u"en_US"_s << u"MMM d, yyyy"_s;
        QTest::addRow("en_GB") << u"en_GB"_s << u"d MMM yyyy"_s;
        QTest::addRow("de_DE") << u"de_DE"_s << u"d. MMM yyyy"_s;
    }
    void milestoneDateReadsInThePersonsLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        f->signIn();
        populateOwnerProject();
        auto view = showPage(f->website, QSize(1180, 900));
        QVERIFY(view);
        // The page shows days in the zone the screen is given: UTC here.
        const QDate target = f->auth.clock().now().addDays(3).toUTC().date();
        QTRY_COMPARE(KitViewFixture::item(*view, u"milestoneDate"_s)->property("text").toString(),
            QLocale(locale).toString(target, pattern));
    }

    void anotherProjectStartsAfresh()
    {
        f->signIn();
        f->website->setSupabaseId(QUuid::createUuid());
        Project *brand = f->addProject(u"Brand Refresh"_s, f->acme);
        brand->setSupabaseId(QUuid::createUuid());
        f->context().save(u"fixture"_s);
        auto view = showPage(f->website, QSize(1180, 900));
        QVERIFY(view);
        QTRY_VERIFY(f->work.stateRefreshes >= 2);
        const int refreshes = f->work.stateRefreshes;
        // Opening another project builds its page anew: its cards load for it.
        screenOf(*view)->openProject(brand->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(
            KitViewFixture::item(*view, u"projectTitle"_s)->property("text").toString(), u"Brand Refresh"_s);
        QTRY_VERIFY(f->work.stateRefreshes >= refreshes + 2);
    }

    // A verdict kept from before the hours moved on is shown marked, until Refresh asks again.
    void aVerdictOlderThanItsFiguresSaysSo()
    {
        f->signIn();
        f->website->setSupabaseId(QUuid::createUuid());
        f->context().save(u"fixture"_s);
        {
            auto first = showPage(f->website, QSize(1180, 900));
            QVERIFY(first);
            QTRY_COMPARE(KitViewFixture::item(*first, u"insightStatus"_s)->property("text").toString(),
                u"Needs estimate"_s);
            QVERIFY(!KitViewFixture::item(*first, u"insightOutdated"_s)->isVisible());
        }
        f->track(f->task(u"Homepage layout"_s), f->auth.clock().now().addSecs(-7200), 2);
        auto view = showPage(f->website, QSize(1180, 900));
        QVERIFY(view);
        ProjectInsightService *insights = screenOf(*view)->projectDetail()->insightService();
        QQuickItem *outdated = nullptr;
        QTRY_VERIFY((outdated = KitViewFixture::item(*view, u"insightOutdated"_s)) && outdated->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"insightSummary"_s)
                    ->property("text")
                    .toString()
                    .contains(u"0.0h"_s));
        // Within the day nothing is asked by itself.
        QVERIFY(!insights->isLoading());
        QSignalSpy asked(insights, &ProjectInsightService::requestStarted);
        KitViewFixture::save(*view, u"project-outdated-verdict.png"_s);

        KitViewFixture::click(*view, KitViewFixture::item(*view, u"refreshInsightButton"_s));
        QTRY_COMPARE(asked.size(), 1);
        QTRY_VERIFY(!outdated->isVisible());
        QTRY_VERIFY(KitViewFixture::item(*view, u"insightSummary"_s)
                        ->property("text")
                        .toString()
                        .contains(u"2.0h"_s));
    }

    void summaryWithoutTasks_data() { schemes_data(); }
    void summaryWithoutTasks()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        // No workspace: the verdict cannot be asked for, so the page writes its own summary.
        Project *empty = f->addProject(u"Brand <i>Refresh</i>"_s, nullptr, u"not a colour"_s);
        empty->setWorkspaceId(std::nullopt);
        empty->setSupabaseId(QUuid::createUuid());
        f->context().save(u"fixture"_s);
        auto view = showPage(empty, QSize(1180, 1100));
        QVERIFY(view);
        QTRY_VERIFY(KitViewFixture::item(*view, u"insightError"_s));
        QTRY_COMPARE(KitViewFixture::item(*view, u"insightError"_s)->property("text").toString(),
            u"AI unavailable: Sync this project to a workspace to generate AI insights."_s);
        QVERIFY(KitViewFixture::item(*view, u"noTasks"_s)->isVisible());
        QCOMPARE(KitViewFixture::item(*view, u"projectClientName"_s)->property("text").toString(),
            u"Client project"_s);
        KitViewFixture::save(*view, u"project-empty-%1.png"_s.arg(projectScheme(dark)));
    }

    void projectListSheet_data() { schemes_data(); }
    void projectListSheet()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->website->setDefaultRate(Decimal::fromString(u"95"));
        Project *old = f->addProject(u"Archive me"_s, f->acme, u"#FF9500"_s);
        old->setArchived(true);
        f->context().save(u"fixture"_s);
        ProjectManagementModel sheet(
            f->context(), f->auth.controller(), f->auth.clock(), f->environment.get());
        auto view = kit.show("import Velto.Clients\nProjectManagementView { }\n", QSize(420, 480),
            {{u"model"_s, QVariant::fromValue(&sheet)}});
        QVERIFY(view);
        QVERIFY(KitViewFixture::item(*view, u"archivedBadge"_s));
        KitViewFixture::save(*view, u"project-list-signed-out-%1.png"_s.arg(projectScheme(dark)));
        sheet.editProject(f->website->id().toString());
        QTRY_VERIFY(KitViewFixture::item(*view, u"projectEditor"_s));
        KitViewFixture::save(*view, u"project-list-drawer-%1.png"_s.arg(projectScheme(dark)));
        sheet.drawer()->close();

        f->signIn();
        QTRY_COMPARE(KitViewFixture::item(*view, u"newProjectButton"_s)->opacity(), 0.0);
        QVERIFY(!KitViewFixture::item(*view, u"editProjectRowButton"_s)->isVisible());
        KitViewFixture::save(*view, u"project-list-signed-in-%1.png"_s.arg(projectScheme(dark)));
    }
};

QTEST_MAIN(ProjectViewsTest)
#include "tst_projectviews.moc"
