// The "Time Breakdown" of a report: the layout a report takes, the figures the builder makes of
// its entries, the colours of headings, and the charts' bars and marks.
#include "ReportFixture.h"
#include "ai/report/AIReportVisualization.h"
#include "ai/views/report/ReportVisualizationModel.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
namespace Builder = AIReportVisualizationBuilder;
using Profile = AIReportLayoutProfile;
using Mode = AIReportBreakdownChartMode;

Q_DECLARE_METATYPE(AIReportLayoutProfile)
Q_DECLARE_METATYPE(AIReportBreakdownChartMode)
Q_DECLARE_METATYPE(AIReportSectionLayout)

namespace {

QStringList cardValues(const AIReportVisualizationData &data)
{
    QStringList values;
    for (const AIReportKPICard &card : data.kpiCards)
        values.append(card.value);
    return values;
}

QList<double> pointHours(const QList<AIReportDailyTrendPoint> &points)
{
    QList<double> hours;
    for (const AIReportDailyTrendPoint &point : points)
        hours.append(point.hours);
    return hours;
}

} // namespace

class ReportVisualizationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<int>("templateVersion");
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("client");
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("table");
        QTest::addRow("stored 2, no scope")
            << 2 << false << false << Profile::ClientDeepDive << Mode::DailyTrend << false;
        QTest::addRow("stored 1 over a project")
            << 1 << true << false << Profile::FullPortfolio << Mode::ClientAllocation << true;
        QTest::addRow("0 with a project")
            << 0 << true << false << Profile::ProjectExecution << Mode::DailyTrend << false;
        QTest::addRow("4 with project and client")
            << 4 << true << true << Profile::ProjectExecution << Mode::DailyTrend << false;
        QTest::addRow("0 with a client")
            << 0 << false << true << Profile::ClientDeepDive << Mode::DailyTrend << false;
        QTest::addRow("-1 with neither")
            << -1 << false << false << Profile::FullPortfolio << Mode::ClientAllocation << true;
        QTest::addRow("7 with neither")
            << 7 << false << false << Profile::FullPortfolio << Mode::ClientAllocation << true;
    }
    void layout()
    {
        QFETCH(int, templateVersion);
        QFETCH(bool, project);
        QFETCH(bool, client);
        ReportFixture fixture;
        const AIReport *report
            = fixture.report({.clientId = client ? std::optional(QUuid::createUuid()) : std::nullopt,
                .projectId = project ? std::optional(QUuid::createUuid()) : std::nullopt,
                .templateVersion = templateVersion});
        const AIReportSectionLayout layout = Builder::sectionLayout(*report);
        QTEST(layout.profile, "profile");
        QTEST(layout.breakdownChartMode, "mode");
        QTEST(layout.includesAllocationTable, "table");
        QVERIFY(!aiReportLayoutProfileFromRaw(0) && !aiReportLayoutProfileFromRaw(4));
        QVERIFY((AIReportSectionLayout {Profile::FullPortfolio, Mode::ClientAllocation, true})
            != (AIReportSectionLayout {Profile::FullPortfolio, Mode::ClientAllocation, false}));
    }

    void cards_data()
    {
        QTest::addColumn<QList<double>>("hours");
        QTest::addColumn<QList<bool>>("billable");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("clientSubtitle");
        QTest::addRow("none") << QList<double> {} << QList<bool> {}
                              << QStringList {u"0"_s, u"0.0h"_s, u"0%"_s, u"0m"_s}
                              << u"0.0h total · 0% billable"_s;
        QTest::addRow("one billable 90 minutes")
            << QList<double> {1.5} << QList<bool> {true}
            << QStringList {u"1"_s, u"1.5h"_s, u"100%"_s, u"90m"_s} << u"1.5h total · 100% billable"_s;
        QTest::addRow("only the last of three billable")
            << QList<double> {1, 1, 0.5} << QList<bool> {false, false, true}
            << QStringList {u"3"_s, u"2.5h"_s, u"20%"_s, u"50m"_s} << u"2.5h total · 20% billable"_s;
        // The card rounds half away from zero, the subtitle's format half to even.
        QTest::addRow("one of eight billable")
            << QList<double> {7, 1} << QList<bool> {false, true}
            << QStringList {u"2"_s, u"8.0h"_s, u"13%"_s, u"240m"_s} << u"8.0h total · 12% billable"_s;
    }
    void cards()
    {
        QFETCH(QList<double>, hours);
        QFETCH(QList<bool>, billable);
        ReportFixture fixture;
        TaskItem *task = fixture.task(u"Design"_s, fixture.project(u"Website"_s, u"#112233"_s));
        for (qsizetype i = 0; i < hours.size(); ++i)
            fixture.entry(task, ReportFixture::at(3, 2, 9 + int(i)), hours[i], billable[i]);
        const AIReport *report = fixture.report({});
        const AIReportVisualizationData data = Builder::build(*report, fixture.entries());
        QTEST(cardValues(data), "values");
        QTEST(data.clientBreakdownSubtitle, "clientSubtitle");
        QCOMPARE(data.kpiCards[1].title, u"Total Hours"_s);
        // A period without entries still has a zero point per day.
        QCOMPARE(data.dailyTrend.size(), 3);
    }

    void dailyTrend()
    {
        ReportFixture fixture;
        TaskItem *task = fixture.task(u"Build"_s);
        const AIReport *march = fixture.report({});
        fixture.entry(task, ReportFixture::at(3, 2, 23), 2); // past midnight: all on its start day
        QCOMPARE(pointHours(Builder::dailyTrend(*march, fixture.entries(), u"#000000"_s)),
            (QList<double> {0, 2, 0}));
        fixture.entry(task, ReportFixture::at(2, 28, 10), 1);
        const QList<AIReportDailyTrendPoint> withEarlier
            = Builder::dailyTrend(*march, fixture.entries(), u"#000000"_s);
        QCOMPARE(pointHours(withEarlier), (QList<double> {1, 0, 2, 0}));
        QCOMPARE(withEarlier.first().day, QDate(2025, 2, 28));
        // Ends before it starts: only the days with entries.
        const AIReport *backwards = fixture.report(
            {.dateStart = ReportFixture::at(3, 3, 0), .dateEnd = ReportFixture::at(3, 1, 0)});
        QCOMPARE(pointHours(Builder::dailyTrend(*backwards, fixture.entries(), u"#000000"_s)),
            (QList<double> {1, 2}));
    }

    void daysAcrossDaylightSaving()
    {
        // Berlin moves its clocks on 30 March 2025: that day has 23 hours, still one point.
        const QTimeZone berlin("Europe/Berlin");
        QVERIFY(berlin.isValid());
        ReportFixture fixture;
        TaskItem *task = fixture.task(u"Build"_s);
        const AIReport *report
            = fixture.report({.dateStart = QDateTime(QDate(2025, 3, 29), QTime(0, 0), berlin),
                .dateEnd = QDateTime(QDate(2025, 3, 31), QTime(23, 0), berlin)});
        fixture.entry(task, QDateTime(QDate(2025, 3, 30), QTime(23, 30), berlin), 1);
        fixture.entry(task, QDateTime(QDate(2025, 3, 31), QTime(0, 30), berlin), 1);
        const QList<AIReportDailyTrendPoint> points = Builder::dailyTrend(
            *report, fixture.entries(), u"#000000"_s, {QDateTime::currentDateTimeUtc(), berlin});
        QCOMPARE(points.size(), 3);
        QCOMPARE(pointHours(points), (QList<double> {0, 1, 1}));
        QCOMPARE(points[1].day, QDate(2025, 3, 30));
    }

    void coloursGroupsAndTasks()
    {
        ReportFixture fixture;
        Client *harbor = fixture.client(u"Harbor"_s);
        Project *website = fixture.project(u"Website"_s, u"#2255AA"_s, harbor);
        Project *app = fixture.project(u"App"_s, u"#AA5522"_s, harbor);
        TaskItem *design = fixture.task(u"Design"_s, website);
        TaskItem *build = fixture.task(u"Build"_s, app);
        fixture.entry(design, ReportFixture::at(3, 1, 9), 1);
        for (int i = 0; i < 3; ++i)
            fixture.entry(build, ReportFixture::at(3, 2, 9 + i), 1, false);
        fixture.entry(nullptr, ReportFixture::at(3, 3, 9), 5);
        // The report's own project wins even when outnumbered; without it the most frequent colour.
        const AIReport *aboutWebsite
            = fixture.report({.projectId = website->id(), .projectName = u"Website"_s});
        QCOMPARE(Builder::accentColorHex(*aboutWebsite, fixture.entries(), u"#F97316"_s), u"#2255AA"_s);
        const AIReport *aboutOther = fixture.report({.projectId = QUuid::createUuid()});
        QCOMPARE(Builder::accentColorHex(*aboutOther, fixture.entries(), u"#F97316"_s), u"#AA5522"_s);

        const AIReportVisualizationData data = Builder::build(*aboutOther, fixture.entries());
        QCOMPARE(data.allocationGroups.size(), 2);
        QCOMPARE(data.allocationGroups[0].clientName, u"Harbor"_s);
        QCOMPARE(data.allocationGroups[0].totalHours, 4.0);
        QCOMPARE(data.allocationGroups[0].totalBillable, 1.0);
        QCOMPARE(data.allocationGroups[1].projects,
            (QList<AIReportProjectAllocationRow> {
                {u"No Client::No Project"_s, u"No Project"_s, 5, 5, std::nullopt}}));
        QCOMPARE(data.clientBreakdown[0].colorHex, u"#AA5522"_s); // its largest project
        QCOMPARE(data.clientBreakdown[1].colorHex, u"#F97316"_s); // no project, no colour
        QCOMPARE(data.taskBreakdown[0].task, u"Untitled Task"_s);
        QCOMPARE(data.taskBreakdown[0].project, u"No Project"_s);
        QCOMPARE(data.taskBreakdown[0].colorHex, u"#AA5522"_s); // the accent colour
        QCOMPARE(data.taskBreakdown[1].entries, qint64(3));
        QCOMPARE(data.dailyTrendTitle, u"Daily Time Trend"_s);
        QCOMPARE(
            Builder::dailyTrendTitle(*aboutWebsite, Profile::FullPortfolio), u"Daily Time Trend — Website"_s);
        const AIReport *client = fixture.report({.clientId = harbor->id(), .templateVersion = 0});
        QCOMPARE(Builder::dailyTrendTitle(*client, Profile::ClientDeepDive), u"Daily Time Trend — Client"_s);
        const AIReport *emptyName = fixture.report({.clientName = QString()});
        QCOMPARE(Builder::dailyTrendTitle(*emptyName, Profile::ProjectExecution), u"Daily Time Trend — "_s);
    }

    void taskOrder()
    {
        ReportFixture fixture;
        Project *one = fixture.project(u"One"_s, u"#111111"_s);
        Project *two = fixture.project(u"Two"_s, u"#222222"_s);
        fixture.entry(fixture.task(u"beta"_s, one), ReportFixture::at(3, 1, 9), 2);
        fixture.entry(fixture.task(u"Alpha"_s, one), ReportFixture::at(3, 1, 11), 2);
        fixture.entry(fixture.task(u"gamma"_s, one), ReportFixture::at(3, 1, 13), 3);
        fixture.entry(fixture.task(u"gamma"_s, two), ReportFixture::at(3, 2, 13), 1);
        QStringList order;
        for (const AIReportTaskBreakdownRow &row : Builder::taskBreakdown(fixture.entries(), u"#F97316"_s))
            order.append(row.id);
        QCOMPARE(order, (QStringList {u"One::gamma"_s, u"One::Alpha"_s, u"One::beta"_s, u"Two::gamma"_s}));
    }

    void headingColours_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("color");
        QTest::addRow("whole, any case") << u"HARBOR > Website"_s << u"#2255AA"_s;
        QTest::addRow("last piece") << u"Q3 > Harbor > Website"_s << u"#2255AA"_s;
        QTest::addRow("trailing blank trimmed only as a piece") << u"Website "_s << u"#2255AA"_s;
        QTest::addRow("task name") << u"design"_s << u"#2255AA"_s;
        QTest::addRow("client and task") << u"Harbor > Design"_s << u"#2255AA"_s;
        QTest::addRow("ends in a mark") << u"Harbor >"_s << u"#F97316"_s;
        QTest::addRow("only marks") << u">>>"_s << u"#F97316"_s;
        QTest::addRow("shared task name takes the last project") << u"Review"_s << u"#AA5522"_s;
        QTest::addRow("unknown") << u"Elsewhere"_s << u"#F97316"_s;
    }
    void headingColours()
    {
        QFETCH(QString, heading);
        ReportFixture fixture;
        Client *harbor = fixture.client(u"Harbor"_s);
        Project *website = fixture.project(u"Website"_s, u"#2255AA"_s, harbor);
        Project *solo = fixture.project(u"Solo"_s, u"#AA5522"_s);
        fixture.entry(fixture.task(u"Design"_s, website), ReportFixture::at(3, 1, 9), 1);
        fixture.entry(fixture.task(u"Review"_s, website), ReportFixture::at(3, 1, 10), 1);
        fixture.entry(fixture.task(u"Review"_s, solo), ReportFixture::at(3, 1, 11), 1);
        fixture.entry(nullptr, ReportFixture::at(3, 1, 12), 1);
        const QHash<QString, QString> map = Builder::projectColorMap(fixture.entries());
        QCOMPARE(QSet<QString>(map.keyBegin(), map.keyEnd()),
            (QSet<QString> {u"website"_s, u"design"_s, u"review"_s, u"harbor > website"_s,
                u"harbor > design"_s, u"harbor > review"_s, u"solo"_s}));
        QTEST(Builder::colorHexForHeading(heading, map, u"#F97316"_s), "color");
        QCOMPARE(Builder::colorHexForHeading(u"Website"_s, {}, u"#F97316"_s), u"#F97316"_s);
    }

    void charts()
    {
        QCOMPARE(ReportVisualizationModel::breakdownChartHeight(1), 80.0);
        QCOMPARE(ReportVisualizationModel::breakdownChartHeight(2), 92.0);
        QCOMPARE(ReportVisualizationModel::breakdownChartHeight(10), 364.0);
        QList<AIReportBreakdownRow> eleven;
        for (int i = 0; i < 11; ++i)
            eleven.append({QString::number(i), QString::number(i), 3.5 + i, u"#112233"_s});
        const QVariantMap chart = ReportVisualizationModel::horizontalChart(eleven);
        QCOMPARE(chart[u"rows"_s].toList().size(), 10);
        QCOMPARE(chart[u"height"_s].toDouble(), 364.0);
        QCOMPARE(chart[u"rows"_s].toList()[0].toMap()[u"valueText"_s].toString(), u"3.5h"_s);
        QStringList marks;
        for (const QVariant &mark : chart[u"marks"_s].toList())
            marks.append(mark.toMap()[u"text"_s].toString());
        // 1-2-5 steps from 0; no label at 0.
        QCOMPARE(marks, (QStringList {QString(), u"5h"_s, u"10h"_s, u"15h"_s}));

        const QDate first(2025, 3, 1);
        const QVariantMap trend = ReportVisualizationModel::trendChart(
            {{first, 0, u"#1"_s}, {first.addDays(1), 2, u"#1"_s}, {first.addDays(2), 0, u"#1"_s},
                {first.addDays(3), 4, u"#1"_s}, {first.addDays(4), 0, u"#1"_s}});
        QCOMPARE(trend[u"days"_s].toStringList(), (QStringList {u"Mar 2"_s, u"Mar 3"_s, u"Mar 4"_s}));
        QCOMPARE(trend[u"bars"_s].toList().size(), 2);
        QCOMPARE(trend[u"bars"_s].toList()[1].toMap()[u"slot"_s].toInt(), 2);
        QVERIFY(ReportVisualizationModel::trendChart({{first, 0, u"#1"_s}})[u"bars"_s].toList().isEmpty());
        QCOMPARE(ReportVisualizationModel::hoursMarkText(2), u"2h"_s);
        QCOMPARE(ReportVisualizationModel::hoursMarkText(0), QString());
        QCOMPARE(Builder::formatNumber("%.0f", 12.5), u"12"_s);
    }

    void blocksPerProfile_data()
    {
        QTest::addColumn<AIReportSectionLayout>("layout");
        QTest::addColumn<QString>("blocks"); // c client chart, a allocation, d daily trend, t tasks
        QTest::addRow("portfolio") << AIReportSectionLayout {Profile::FullPortfolio, Mode::ClientAllocation,
            true} << u"ca"_s;
        QTest::addRow("client deep dive")
            << AIReportSectionLayout {Profile::ClientDeepDive, Mode::DailyTrend, false} << u"dt"_s;
        QTest::addRow("project execution")
            << AIReportSectionLayout {Profile::ProjectExecution, Mode::DailyTrend, false} << u"d"_s;
        QTest::addRow("a table asked for in trend mode")
            << AIReportSectionLayout {Profile::ProjectExecution, Mode::DailyTrend, true} << u"d"_s;
        QTest::addRow("deep dive in allocation mode")
            << AIReportSectionLayout {Profile::ClientDeepDive, Mode::ClientAllocation, false} << u"c"_s;
    }
    void blocksPerProfile()
    {
        QFETCH(AIReportSectionLayout, layout);
        const ReportVisualizationModel model({}, layout);
        QString blocks;
        if (model.showsClientBreakdown())
            blocks += u'c';
        if (model.showsAllocationTable())
            blocks += u'a';
        if (model.showsDailyTrend())
            blocks += u'd';
        if (model.showsTaskBreakdown())
            blocks += u't';
        QTEST(blocks, "blocks");
        QCOMPARE(model.taskBreakdownSubtitle(), u"0.0h total · 0 tasks"_s);
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ReportVisualizationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportvisualization.moc"
