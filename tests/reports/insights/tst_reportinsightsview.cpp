// The delivery watchlist as a person meets it, offscreen, light and dark: three rows idle, none
// and one while the brief loads, the error, a row without action, the loaded brief (a click copies
// it), and the summary's path end to end against the local backend. Screenshots land in the build
// folder for a look by eye; any QML warning fails.
#include "EditorFixture.h"
#include "KitViewFixture.h"
#include "reports/insights/ReportInsight.h"
#include "reports/insights/ReportInsightsService.h"

#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_InsightsPlugin)

using namespace Qt::StringLiterals;

namespace {

// The host: the view in a padded column, its inputs as properties a test sets, and what its
// action handler heard.
const QByteArray hostQml = "import Velto.Reports.Insights\n"
                           "Item {\n"
                           "    id: host\n"
                           "    property var rows: []\n"
                           "    property var service: null\n"
                           "    property string stateName: 'idle'\n"
                           "    property string briefText: ''\n"
                           "    property int actionCount: 0\n"
                           "    property string lastAction: ''\n"
                           "    ReportInsightsView {\n"
                           "        x: 20; y: 20; width: host.width - 40\n"
                           "        insights: host.rows\n"
                           "        insightsState: host.service ? host.service.state : host.stateName\n"
                           "        insightsText: host.service ? host.service.text : host.briefText\n"
                           "        periodLabel: 'This week'\n"
                           "        onAction: name => { host.lastAction = name; host.actionCount += 1 }\n"
                           "    }\n"
                           "}\n";

const QUuid siteId = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001"_s);
const QUuid homepageId = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000003"_s);

ReportMilestoneRiskContext betaTwoDaysOut()
{
    return {u"Website redesign"_s, u"Northwind Studio"_s, u"Beta launch"_s,
        QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc()), 9.5, 4.75, 1.2, 2, 2};
}

/// A project past its estimate, a task past its own and a milestone two days out.
std::vector<ReportInsight> threeInsights()
{
    return ReportInsight::build({betaTwoDaysOut()},
        {{siteId, u"Website redesign"_s, u"Northwind Studio"_s, ProjectDeliveryMode::FixedScope, 40, 42, 9,
            4}},
        {{homepageId, u"Homepage layout"_s, u"Website redesign"_s, 6, 7}});
}

QString scheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

bool shown(QQuickView &view, const QString &name)
{
    QQuickItem *item = KitViewFixture::item(view, name);
    return item && item->isVisible();
}

int visibleCount(QQuickItem *from, const QString &name)
{
    int count = from->objectName() == name && from->isVisible() ? 1 : 0;
    for (QQuickItem *child : from->childItems())
        count += visibleCount(child, name);
    return count;
}

QString textOf(QQuickView &view, const QString &name)
{
    return KitViewFixture::item(view, name)->property("text").toString();
}

} // namespace

class ReportInsightsViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;

    std::unique_ptr<QQuickView> show(const std::vector<ReportInsight> &insights, const QString &state,
        const QString &text = QString(), QSize size = QSize(560, 520))
    {
        return kit.show(hostQml, size,
            {{u"rows"_s, ReportInsight::toVariantList(insights)}, {u"stateName"_s, state},
                {u"briefText"_s, text}});
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }
    void cleanup() { KitViewFixture::applyScheme(false); }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void threeRowsIdle_data() { schemes_data(); }
    void threeRowsIdle()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        const std::vector<ReportInsight> insights = threeInsights();
        QCOMPARE(insights.size(), 3u);
        auto view = show(insights, u"idle"_s);
        QVERIFY(view);
        QVERIFY(shown(*view, u"watchlistHeading"_s));
        QCOMPARE(textOf(*view, u"watchlistHeading"_s), u"Delivery watchlist"_s);
        QCOMPARE(visibleCount(view->rootObject(), u"severityDot"_s), 3);
        QCOMPARE(visibleCount(view->rootObject(), u"rowDivider"_s), 2); // none after the last row
        QVERIFY(!shown(*view, u"aiContextBlock"_s));
        // At risk first, in red; the watch rows in orange.
        QQuickItem *first = KitViewFixture::item(*view, u"insightRow-"_s + insights[0].id);
        QVERIFY(first);
        const QColor red = KitViewFixture::find(first, u"severityDot"_s)->property("color").value<QColor>();
        QCOMPARE(
            KitViewFixture::find(first, u"insightActionTitle"_s)->property("color").value<QColor>(), red);
        QQuickItem *last = KitViewFixture::item(*view, u"insightRow-"_s + insights[2].id);
        QVERIFY(KitViewFixture::find(last, u"severityDot"_s)->property("color").value<QColor>() != red);
        KitViewFixture::save(*view, u"reportinsights-three-idle-%1.png"_s.arg(scheme(dark)));
    }

    void loadingAndError_data() { schemes_data(); }
    void loadingAndError()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto none = show({}, u"loading"_s, QString(), QSize(560, 120));
        QVERIFY(none);
        QVERIFY(!shown(*none, u"deliveryWatchlist"_s));
        QVERIFY(!shown(*none, u"aiContextDivider"_s));
        QCOMPARE(textOf(*none, u"aiContextLoadingText"_s), u"Reviewing delivery signals\u2026"_s);
        KitViewFixture::save(*none, u"reportinsights-none-loading-%1.png"_s.arg(scheme(dark)));

        const std::vector<ReportInsight> one {threeInsights().front()};
        auto loading = show(one, u"loading"_s, QString(), QSize(560, 260));
        QVERIFY(loading);
        QVERIFY(shown(*loading, u"deliveryWatchlist"_s));
        QVERIFY(shown(*loading, u"aiContextDivider"_s));
        QCOMPARE(visibleCount(loading->rootObject(), u"rowDivider"_s), 0);
        QCOMPARE(textOf(*loading, u"aiContextLoadingText"_s), u"Refreshing delivery context\u2026"_s);
        KitViewFixture::save(*loading, u"reportinsights-one-loading-%1.png"_s.arg(scheme(dark)));
        // The wording follows the rows at once.
        loading->rootObject()->setProperty("rows", QVariantList());
        QCOMPARE(textOf(*loading, u"aiContextLoadingText"_s), u"Reviewing delivery signals\u2026"_s);

        const QString message = u"Unable to generate insights. Check your connection."_s;
        auto failed = show({}, u"error"_s, message, QSize(560, 120));
        QVERIFY(failed);
        QVERIFY(shown(*failed, u"aiContextError"_s));
        QVERIFY(!shown(*failed, u"aiContextLoading"_s));
        QCOMPARE(textOf(*failed, u"aiContextErrorText"_s), message);
        KitViewFixture::save(*failed, u"reportinsights-error-%1.png"_s.arg(scheme(dark)));
    }

    void paceShiftWithoutAction_data() { schemes_data(); }
    void paceShiftWithoutAction()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        // An ongoing project without estimate: the row ends after its recommendation. Its name is
        // data, shown as typed.
        const std::vector<ReportInsight> insights = ReportInsight::build({},
            {{siteId, u"Support <b>retainer</b>"_s, std::nullopt, ProjectDeliveryMode::Ongoing, std::nullopt,
                30, 8, 2}},
            {});
        QCOMPARE(insights.size(), 1u);
        auto view = show(insights, u"idle"_s, QString(), QSize(560, 160));
        QVERIFY(view);
        QVERIFY(!shown(*view, u"insightAction"_s));
        QCOMPARE(textOf(*view, u"insightTitle"_s), u"Support <b>retainer</b> is accelerating"_s);
        QCOMPARE(KitViewFixture::item(*view, u"insightTitle"_s)->property("textFormat").toInt(),
            int(Qt::PlainText));
        KitViewFixture::save(*view, u"reportinsights-pace-shift-%1.png"_s.arg(scheme(dark)));
    }

    void actionsAndCopy()
    {
        const std::vector<ReportInsight> insights = threeInsights();
        const QString brief = u"2 delivery signals stand out. **Bold** stays as typed."_s;
        auto view = show(insights, u"loaded"_s, brief);
        QVERIFY(view);
        QObject *host = view->rootObject();

        // A click reports the row's action once; so do Tab and Space.
        QQuickItem *taskRow = nullptr;
        for (const ReportInsight &insight : insights) {
            if (insight.action == ReportInsightAction::ReviewTask)
                taskRow = KitViewFixture::item(*view, u"insightRow-"_s + insight.id);
        }
        QVERIFY(taskRow);
        QQuickItem *taskButton = KitViewFixture::find(taskRow, u"insightAction"_s);
        QCOMPARE(KitViewFixture::find(taskRow, u"insightActionTitle"_s)->property("text").toString(),
            u"Review task"_s);
        KitViewFixture::click(*view, taskButton);
        QCOMPARE(host->property("actionCount").toInt(), 1);
        QCOMPARE(host->property("lastAction").toString(), u"reviewTask"_s);

        view->requestActivate();
        QQuickItem *firstButton = KitViewFixture::find(
            KitViewFixture::item(*view, u"insightRow-"_s + insights[0].id), u"insightAction"_s);
        for (int i = 0; i < 6 && !firstButton->hasActiveFocus(); ++i)
            QTest::keyClick(view.get(), Qt::Key_Tab);
        QVERIFY(firstButton->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(host->property("actionCount").toInt(), 2);
        QCOMPARE(host->property("lastAction").toString(), u"reviewEstimate"_s);

        // Two clicks on the brief leave it on the clipboard once, as plain text.
        QGuiApplication::clipboard()->setText(u"older"_s);
        QQuickItem *text = KitViewFixture::item(*view, u"aiContextText"_s);
        QCOMPARE(text->property("text").toString(), brief);
        KitViewFixture::click(*view, text);
        // Test clicks are stamped a double-click interval apart: two clicks, not a double click.
        KitViewFixture::click(*view, text);
        QCOMPARE(QGuiApplication::clipboard()->text(), brief);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList {u"text/plain"_s});
    }

    void summaryPathAgainstTheBackend_data() { schemes_data(); }
    void summaryPathAgainstTheBackend()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        EditorFixture f;
        f.signIn();
        ReportInsightsService service(&f.auth.client(), &f.auth.clock());
        service.setTimeZone(QTimeZone::utc());
        ReportInsightsRequest request;
        request.period = u"week"_s;
        request.start = QDateTime(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc());
        request.end = request.start.addDays(7);
        request.workspaceId = f.studioId;
        request.workDays = u"1,1,1,1,1,1,1"_s;
        request.milestoneRisks = {betaTwoDaysOut()};
        request.insights = threeInsights();

        auto view = kit.show(hostQml, QSize(560, 560),
            {{u"rows"_s, ReportInsight::toVariantList(request.insights)},
                {u"service"_s, QVariant::fromValue<QObject *>(&service)}});
        QVERIFY(view);
        service.fetchInsights(request);
        QVERIFY(shown(*view, u"aiContextLoading"_s));
        QTRY_COMPARE(service.insightsState().kind, ReportInsightsState::Kind::Loaded);
        const QString brief = textOf(*view, u"aiContextText"_s);
        QVERIFY2(brief.startsWith(
                     u"3 delivery signals stand out this week. At risk: "_s + request.insights[0].title),
            qPrintable(brief));
        QVERIFY(brief.contains(u"The nearest milestone, Beta launch of Website redesign"_s));
        QCOMPARE(request.insights[0].severity, ReportInsightSeverity::AtRisk);
        KitViewFixture::save(*view, u"reportinsights-summary-%1.png"_s.arg(scheme(dark)));
    }
};

QTEST_MAIN(ReportInsightsViewTest)
#include "tst_reportinsightsview.moc"
