// The Summary screen as a person meets it, offscreen, light and dark: this week with two tasks on
// two days and a running entry; a day, a month, a year and a 90-day custom range; the loading
// look; an empty period; a task filter with "Clear filters"; a row clicked right after another
// task's delete; the billing rows across a change of period; a past period. Screenshots land in
// the build folder for a look by eye; any QML warning fails.
#include "KitViewFixture.h"
#include "SummaryWorkspaceFixture.h"
#include "kit/charts/StackedBarChartModel.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_SummaryPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_InsightsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray screenQml = "import Velto.Reports.Summary\n"
                             "SummaryWorkspaceView { focus: true }\n";

QString scheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

} // namespace

class SummaryViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SummaryWorkspaceFixture> f;
    KitViewFixture kit;

    std::unique_ptr<QQuickView> show(QSize size = QSize(1100, 720))
    {
        auto view
            = kit.show(screenQml, size, {{u"environment"_s, QVariant::fromValue(f->environment.get())}});
        if (view && !QTest::qWaitFor([&] { return screenOf(*view) && screenOf(*view)->hasLoadedOnce(); }))
            return nullptr;
        return view;
    }

    static SummaryWorkspaceModel *screenOf(QQuickView &view)
    {
        return view.rootObject()->property("screen").value<SummaryWorkspaceModel *>();
    }

    static QString text(QQuickView &view, const QString &name)
    {
        QQuickItem *item = KitViewFixture::item(view, name);
        return item ? item->property("text").toString() : QString();
    }

    static QList<QQuickItem *> named(QQuickItem *from, const QString &name)
    {
        QList<QQuickItem *> found;
        if (from->objectName() == name)
            found.append(from);
        for (QQuickItem *child : from->childItems())
            found += named(child, name);
        return found;
    }

    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *item = KitViewFixture::item(view, name);
        return item && item->isVisible();
    }

    /// The start of this week (Monday, UTC) plus `days` and `hour`.
    QDateTime weekDay(int days, double hour)
    {
        const QDate today = f->clock.now().date();
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return QDateTime(monday.addDays(days), QTime(0, 0), QTimeZone::utc())
            .addMSecs(qint64(hour * 3600 * 1000));
    }

    /// The demo's two projects: "Website Redesign" at $85/h for Acme, and "Internal" without a rate.
    std::pair<TaskItem *, TaskItem *> tasks()
    {
        TaskItem *homepage = f->task(u"Homepage <b>layout</b>"_s,
            f->project(u"Website Redesign"_s, u"#007AFF"_s, Decimal(85), u"Acme Corp"_s));
        TaskItem *planning = f->task(u"Sprint planning"_s, f->project(u"Internal"_s, u"#FF9500"_s));
        return {homepage, planning};
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<SummaryWorkspaceFixture>();
        f->auth.signIn(SummaryWorkspaceFixture::annEmail);
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        f.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void weekWithTwoTasksAndARunningEntry_data() { schemes_data(); }
    void weekWithTwoTasksAndARunningEntry()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto [homepage, planning] = tasks();
        f->track(homepage, weekDay(0, 9), 2.5);
        f->track(planning, weekDay(0, 13), 1.25);
        f->track(homepage, weekDay(2, 10), 1.75);
        f->track(planning, f->clock.now().addSecs(-1500), -1);
        // Tall enough for the week's breakdowns and the ledger below them.
        auto view = show(QSize(1100, 1200));
        QVERIFY(view);
        SummaryWorkspaceModel *screen = screenOf(*view);
        QVERIFY(shown(*view, u"reportChartSection"_s));
        QCOMPARE(screen->chart()->rowCount(), 7);
        QVERIFY(shown(*view, u"nowHeader"_s));
        QVERIFY(shown(*view, u"dayHeader"_s));
        QCOMPARE(text(*view, u"totalRevenue"_s), u"$361.25"_s);
        QVERIFY(!shown(*view, u"clearFiltersButton"_s));
        QVERIFY(!KitViewFixture::item(*view, u"nextPeriodButton"_s)->isEnabled());
        QVERIFY(!KitViewFixture::item(*view, u"customRangeRow"_s)->isVisible());
        KitViewFixture::save(*view, u"summary-week-%1.png"_s.arg(scheme(dark)));
    }

    void narrowColumn_data() { schemes_data(); }
    void narrowColumn()
    {
        // The main window at its smallest: the report column beside the overview is about 400 wide.
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto [homepage, planning] = tasks();
        f->track(homepage, weekDay(0, 9), 2.5);
        f->track(planning, weekDay(1, 13), 1.25);
        f->track(homepage, weekDay(2, 10), 1.75);
        auto view = show(QSize(701, 640));
        QVERIFY(view);
        QQuickItem *header = KitViewFixture::item(*view, u"summaryPeriodHeader"_s);
        QQuickItem *chart = KitViewFixture::item(*view, u"reportChartSection"_s);
        QQuickItem *export_ = KitViewFixture::item(*view, u"exportPdfButton"_s);
        KitViewFixture::save(*view, u"summary-narrow-%1.png"_s.arg(scheme(dark)));
        const qreal headerBottom = header->mapToScene(QPointF(0, header->height())).y();
        // The wrapped actions stay inside the header, and the chart starts below it.
        QVERIFY2(export_->mapToScene(QPointF(0, export_->height())).y() <= headerBottom,
            qPrintable(QString::number(headerBottom)));
        QVERIFY2(chart->mapToScene(QPointF(0, 0)).y() >= headerBottom,
            qPrintable(u"%1 %2"_s.arg(chart->mapToScene(QPointF(0, 0)).y()).arg(headerBottom)));
        // Column labels keep a gap between them.
        QList<QRectF> labels;
        for (QQuickItem *label : named(view->rootObject(), u"stackedColumnLabel"_s)) {
            QQuickItem *line = label->parentItem();
            if (line->isVisible() && line->parentItem()->isVisible())
                labels.append(line->mapRectToScene(QRectF(0, 0, line->implicitWidth(), line->height())));
        }
        std::sort(
            labels.begin(), labels.end(), [](const QRectF &a, const QRectF &b) { return a.x() < b.x(); });
        QCOMPARE(labels.size(), 7);
        for (qsizetype i = 1; i < labels.size(); ++i)
            QVERIFY2(labels[i].left() - labels[i - 1].right() >= 4, qPrintable(QString::number(i)));
    }

    void otherPeriods_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("columns");
        QTest::addRow("day") << u"Day"_s << 24;
        QTest::addRow("month") << u"Month"_s << -1;
        QTest::addRow("year") << u"Year"_s << 12;
        QTest::addRow("custom 90 days") << u"Custom"_s << -1;
    }

    void otherPeriods()
    {
        QFETCH(QString, period);
        QFETCH(int, columns);
        auto [homepage, planning] = tasks();
        for (int back = 0; back < 120; back += 3)
            f->track(back % 2 ? homepage : planning, f->day(back, 9 + back % 5), 0.5 + (back % 7) * 0.5);
        f->track(homepage, f->day(0, 0.25), 1);
        auto view = show();
        QVERIFY(view);
        SummaryWorkspaceModel *screen = screenOf(*view);
        const int loads = screen->loadCount();
        screen->selectPeriod(period);
        if (period == u"Custom"_s) {
            QTRY_COMPARE(screen->loadCount(), loads + 1);
            screen->setCustomStart(f->day(89, 12));
        }
        QTRY_VERIFY(screen->loadCount() > loads);
        QTRY_VERIFY(shown(*view, u"reportChartSection"_s));
        if (columns > 0)
            QTRY_COMPARE(screen->chart()->rowCount(), columns);
        if (period == u"Month"_s)
            QVERIFY(screen->chartTotalsByBucket().front().first <= screen->periodInterval().start);
        if (period == u"Custom"_s) {
            QVERIFY(shown(*view, u"customRangeRow"_s));
            QTRY_COMPARE(screen->chart()->rowCount(), 4); // 90 days by month: December to March
        }
        if (period == u"Year"_s) {
            for (const ChartDataPoint &point : screen->chartData())
                QVERIFY(point.colorHex == u"#8E8E93"_s || point.colorHex == u"#D1D1D6"_s);
        }
        KitViewFixture::save(*view, u"summary-%1.png"_s.arg(period.toLower()));
    }

    void loadingLook_data() { schemes_data(); }
    void loadingLook()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        // A screen model that has not loaded yet: the placeholder and the skeleton stand in.
        auto screen = std::make_unique<SummaryWorkspaceModel>(f->services());
        auto view = kit.show("import Velto.Reports.Summary\n"
                             "SummaryMainColumn { windowColor: Theme.dark ? '#1F1F1F' : 'white' }\n",
            QSize(780, 640), {{u"screen"_s, QVariant::fromValue(screen.get())}});
        QVERIFY(view);
        QVERIFY(shown(*view, u"chartPlaceholder"_s));
        QVERIFY(shown(*view, u"ledgerSkeleton"_s));
        QVERIFY(!shown(*view, u"emptyState"_s));
        KitViewFixture::save(*view, u"summary-loading-%1.png"_s.arg(scheme(dark)));
    }

    void emptyPeriod()
    {
        auto view = show();
        QVERIFY(view);
        QVERIFY(shown(*view, u"emptyState"_s));
        QVERIFY(shown(*view, u"noTaskEntries"_s));
        QVERIFY(shown(*view, u"reportChartSection"_s)); // placeholder buckets still chart the week
        QVERIFY(!KitViewFixture::item(*view, u"exportCsvButton"_s)->isEnabled());
        QCOMPARE(text(*view, u"totalRevenue"_s), u"$0.00"_s);
        KitViewFixture::save(*view, u"summary-empty.png"_s);
    }

    void taskFilterShowsClearFilters_data() { schemes_data(); }
    void taskFilterShowsClearFilters()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto [homepage, planning] = tasks();
        f->track(homepage, weekDay(0, 9), 2);
        f->track(planning, weekDay(0, 12), 1);
        auto view = show();
        QVERIFY(view);
        SummaryWorkspaceModel *screen = screenOf(*view);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"taskTotalRow"_s));
        QTRY_VERIFY(shown(*view, u"clearFiltersButton"_s));
        QTRY_COMPARE(screen->periodData().filteredEntries.size(), size_t(1));
        KitViewFixture::save(*view, u"summary-filter-%1.png"_s.arg(scheme(dark)));
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"clearFiltersButton"_s));
        QTRY_VERIFY(!screen->hasTaskFilter());
    }

    void rowClickedRightAfterAnotherTasksDelete()
    {
        // No turn runs between the save and the click, so the load the save started has not run yet.
        auto [homepage, planning] = tasks();
        f->track(homepage, weekDay(0, 9), 2);
        f->track(planning, weekDay(0, 12), 1);
        auto view = show();
        QVERIFY(view);
        SummaryWorkspaceModel *screen = screenOf(*view);
        QList<QQuickItem *> rows = named(view->rootObject(), u"taskTotalRow"_s);
        QCOMPARE(rows.size(), 2);
        QQuickItem *row = rows[0]->property("name").toString() == homepage->name() ? rows[0] : rows[1];
        KitViewFixture::waitForSettledPosition(*view, *row);
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        f->context().remove(planning);
        f->context().save(u"delete task"_s);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre);
        QVERIFY(screen->hasTaskFilter());
        QCOMPARE(screen->taskTotals()->rows().size(), size_t(1));
        QTRY_COMPARE(named(view->rootObject(), u"taskTotalRow"_s).size(), 1);
        QVERIFY(shown(*view, u"clearFiltersButton"_s));
    }

    void billingRowsFollowThePeriod()
    {
        // Last week holds one task and this week two, so the move resets the task rows as well.
        auto [homepage, planning] = tasks();
        f->track(homepage, weekDay(0, 9), 2);
        f->track(planning, weekDay(0, 12), 1);
        f->track(planning, weekDay(-5, 10), 4.5);
        auto view = show();
        QVERIFY(view);
        SummaryWorkspaceModel *screen = screenOf(*view);
        const auto shownTexts = [&] {
            QStringList texts;
            for (QQuickItem *row : named(view->rootObject(), u"billingRow"_s))
                texts.append(
                    row->property("label").toString() + u' ' + row->property("valueText").toString());
            texts.sort();
            return texts;
        };
        const auto modelTexts = [&] {
            QStringList texts;
            for (const QVariant &row : screen->billingRows()) {
                const QVariantMap map = row.toMap();
                texts.append(map.value(u"label"_s).toString() + u' ' + map.value(u"valueText"_s).toString());
            }
            texts.sort();
            return texts;
        };
        const QList<QQuickItem *> rows = named(view->rootObject(), u"billingRow"_s);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(shownTexts(), modelTexts());
        const QStringList thisWeek = shownTexts();

        KitViewFixture::click(*view, KitViewFixture::item(*view, u"previousPeriodButton"_s));
        QTRY_COMPARE(screen->taskTotals()->rows().size(), size_t(1));
        QTRY_COMPARE(shownTexts(), modelTexts());
        QVERIFY(shownTexts() != thisWeek);
        // The rows take the new texts in place: a row made anew each load is what the footer's
        // layout could still hold once freed.
        QCOMPARE(named(view->rootObject(), u"billingRow"_s), rows);
    }

    void pastPeriodEnablesNext()
    {
        auto [homepage, planning] = tasks();
        f->track(planning, f->day(5, 10), 3);
        auto view = show();
        QVERIFY(view);
        SummaryWorkspaceModel *screen = screenOf(*view);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"previousPeriodButton"_s));
        QTRY_VERIFY(KitViewFixture::item(*view, u"nextPeriodButton"_s)->isEnabled());
        QCOMPARE(screen->periodOffset(), -1);
        QCOMPARE(text(*view, u"periodLabel"_s), screen->periodLabel());
        KitViewFixture::save(*view, u"summary-past-week.png"_s);
        // Tab reaches the period segments; Return presses the focused one.
        KitViewFixture::item(*view, u"periodSegmentMonth"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(screen->selectedPeriod(), ReportPeriod::Month);
        QCOMPARE(screen->periodOffset(), 0);
    }
};

QTEST_MAIN(SummaryViewsTest)
#include "tst_summaryviews.moc"
