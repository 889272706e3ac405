// Finding one's way in a report and taking it away: the active section from title positions,
// the window after a chosen section, the index's rows and its two id sets, the header's badge
// and quality tier, copying, saving as Markdown and opening links.
#include "EventLoopWaits.h"
#include "ReportFixture.h"
#include "ai/views/report/AIReportContentModel.h"
#include "ai/views/report/ReportScrollTracker.h"
#include "ai/views/report/ReportSectionIndexModel.h"
#include "platform/foundation/ManualClock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Positions = QHash<QString, double>;

const QString outline = u"## A\n### A1\n#### A1a\n### A2\n## B\n## Next steps\n- Act"_s;

QStringList visible(const ReportSectionIndexModel &index)
{
    QStringList titles;
    for (int row = 0; row < index.rowCount(); ++row)
        titles.append(index.data(index.index(row), ReportSectionIndexModel::TitleRole).toString());
    return titles;
}

} // namespace

class ReportNavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void activeSection_data()
    {
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<QString>("active");
        QTest::addRow("none reached the line") << Positions {{u"A"_s, 120}, {u"B"_s, 300}} << u"A"_s;
        QTest::addRow("last one above the line")
            << Positions {{u"A"_s, -400}, {u"B"_s, 95}, {u"C"_s, 97}} << u"B"_s;
        QTest::addRow("on the line counts") << Positions {{u"A"_s, -400}, {u"B"_s, 96}} << u"B"_s;
        QTest::addRow("missing ids are passed over") << Positions {{u"A"_s, -10}, {u"C"_s, -5}} << u"C"_s;
        QTest::addRow("no known id") << Positions {{u"X"_s, 0}} << u"A"_s;
    }
    void activeSection()
    {
        QFETCH(Positions, positions);
        QTEST(ReportScrollTracker::activeFor({u"A"_s, u"B"_s, u"C"_s}, positions), "active");
    }

    void scrollingAndChoosing()
    {
        ReportScrollTracker tracker;
        QSignalSpy scrolls(&tracker, &ReportScrollTracker::scrollRequested);
        tracker.setSectionIds({u"A"_s, u"B"_s, u"C"_s});
        QCOMPARE(tracker.activeSectionId(), u"A"_s);
        tracker.setTitleY(u"A"_s, 24);
        tracker.setTitleY(u"B"_s, 600);
        tracker.setTitleY(u"C"_s, 1200);
        tracker.setViewportY(520); // B at 80
        QCOMPARE(tracker.activeSectionId(), u"B"_s);

        tracker.select(u"C"_s);
        QCOMPARE(tracker.activeSectionId(), u"C"_s);
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls[0][1].toDouble(), 1200.0);
        // Positions passed on the way change nothing, and the same choice again does nothing.
        tracker.setViewportY(700);
        tracker.select(u"C"_s);
        QCOMPARE(tracker.activeSectionId(), u"C"_s);
        QCOMPARE(scrolls.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tracker.programmaticScroll(), 1000);
        tracker.select(u"C"_s);
        QCOMPARE(scrolls.size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!tracker.programmaticScroll(), 1000);
        tracker.setViewportY(0);
        QCOMPARE(tracker.activeSectionId(), u"A"_s);
    }

    void indexRowsAndSets()
    {
        const ReportDocument document = ReportDocumentParser::parse(outline);
        ReportSectionIndexModel index;
        index.setDocument(ReportDocumentParser::buildSectionTree(document.sections), document.sections);
        QCOMPARE(visible(index), (QStringList {u"A"_s, u"B"_s, u"Next steps"_s}));
        QVERIFY(index.data(index.index(2), ReportSectionIndexModel::RecommendationsRole).toBool());

        // A deep active section opens its branch.
        index.setActiveSectionId(u"section-4-a1a"_s);
        QCOMPARE(visible(index), (QStringList {u"A"_s, u"A1"_s, u"A1a"_s, u"A2"_s, u"B"_s, u"Next steps"_s}));
        QCOMPARE(index.activeRow(), 2);
        QCOMPARE(index.data(index.index(2), ReportSectionIndexModel::DepthRole).toInt(), 2);
        QCOMPARE(index.expandedIds(), (QSet<QString> {u"section-2-a"_s, u"section-3-a1"_s}));

        // Open only through the host: the first toggle pins, the second closes and forgets.
        index.toggleExpansion(u"section-2-a"_s);
        QCOMPARE(index.pinnedIds(), QSet<QString> {u"section-2-a"_s});
        QCOMPARE(visible(index).size(), 6);
        index.toggleExpansion(u"section-2-a"_s);
        QCOMPARE(index.pinnedIds(), QSet<QString>());
        QCOMPARE(index.expandedIds(), QSet<QString> {u"section-3-a1"_s});
        QCOMPARE(visible(index), (QStringList {u"A"_s, u"B"_s, u"Next steps"_s}));
        QCOMPARE(index.activeRow(), -1);
        // Opened again, its sub-branch is as it was.
        index.toggleExpansion(u"section-2-a"_s);
        QCOMPARE(visible(index), (QStringList {u"A"_s, u"A1"_s, u"A1a"_s, u"A2"_s, u"B"_s, u"Next steps"_s}));

        QSignalSpy selected(&index, &ReportSectionIndexModel::sectionSelected);
        index.selectSection(u"section-2-b"_s);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(index.expandedIds(), (QSet<QString> {u"section-2-a"_s, u"section-3-a1"_s}));
        index.toggleExpansion(u"section-3-a1"_s); // pinned now
        index.toggleExpansion(u"section-3-a1"_s); // closed and forgotten
        index.selectSection(u"section-4-a1a"_s);
        QVERIFY(index.expandedIds().contains(u"section-3-a1"_s));
        QCOMPARE(index.pinnedIds(), QSet<QString> {u"section-2-a"_s});
    }

    void headerFacts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("quality");
        QTest::addRow("team, 0.8") << u"workspace"_s << 0.8 << u"Team"_s << u"high"_s << u"80%"_s;
        QTest::addRow("Workspace is not team, 0.79")
            << u"Workspace"_s << 0.79 << u"Personal"_s << u"medium"_s << u"79%"_s;
        QTest::addRow("empty type, 0.5") << QString() << 0.5 << u"Personal"_s << u"medium"_s << u"50%"_s;
        QTest::addRow("0.4999 rounds up but stays low")
            << u"user"_s << 0.4999 << u"Personal"_s << u"low"_s << u"50%"_s;
        QTest::addRow("1.0") << u"user"_s << 1.0 << u"Personal"_s << u"high"_s << u"100%"_s;
        QTest::addRow("1.7") << u"user"_s << 1.7 << u"Personal"_s << u"high"_s << u"170%"_s;
        QTest::addRow("not a number") << u"user"_s << std::nan("") << u"Personal"_s << u"low"_s << u"—"_s;
    }
    void headerFacts()
    {
        QFETCH(QString, type);
        QFETCH(double, score);
        ReportFixture fixture;
        AIReport *report = fixture.report({.reportType = type,
            .generationMs = 2500,
            .isDeepAnalysis = true,
            .qualityScore = score,
            .wasModelFallback = true});
        AIReportContentModel model(report, {});
        QTEST(model.badgeText(), "badge");
        QTEST(model.qualityTier(), "tier");
        QTEST(model.qualityText(), "quality");
        QStringList facts;
        for (const QVariant &fact : model.facts())
            facts.append(fact.toMap()[u"text"_s].toString());
        QCOMPARE(facts,
            (QStringList {report->formattedDateRange(), u"openai/gpt-4o-mini"_s, u"2.5s"_s,
                u"Deep Analysis"_s, u"Fallback Model"_s}));
        QVERIFY(!model.hasSummary());
        QVERIFY(model.visualization() == nullptr);
    }

    void copyExportAndLinks()
    {
        ReportFixture fixture;
        AIReport *report = fixture.report({.title = u"March"_s,
            .content = u"## Summary\nSee [docs](https://example.com/d)"_s,
            .summary = u"Busy **month**"_s});
        QList<QUrl> opened;
        AIReportContentModel model(report, {});
        model.setLinkOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QVERIFY(model.summaryRichText().contains(u"<b>month</b>"_s));

        ManualClock clock(QDateTime::currentDateTimeUtc());
        model.setClock(&clock);
        model.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), report->displayContent());
        QVERIFY(model.showCopied());
        clock.advance(1000);
        model.copy(); // the first press's two seconds still end it
        clock.advance(999);
        EventLoopWaits::runDueEvents();
        QVERIFY(model.showCopied());
        clock.advance(1);
        QTRY_VERIFY(!model.showCopied());

        for (const QString &link :
            {u"javascript:alert(1)"_s, u"file:///etc/passwd"_s, u"velto://timer/stop"_s})
            QVERIFY(!model.openLink(link));
        QVERIFY(model.openLink(u"https://example.com/d"_s));
        QCOMPARE(opened, QList<QUrl> {QUrl(u"https://example.com/d"_s)});

        // Cancelled: buttons back, no toast.
        model.beginExport();
        QVERIFY(model.isExporting());
        model.finishExport(AIReportContentModel::Markdown, {});
        QVERIFY(!model.isExporting());
        QVERIFY(!model.showExportSuccess());

        QTemporaryDir dir;
        model.beginExport();
        model.finishExport(AIReportContentModel::Markdown, QUrl::fromLocalFile(dir.filePath(u"r.md"_s)));
        QVERIFY(QFile::exists(dir.filePath(u"r.md"_s)));
        QVERIFY(model.showExportSuccess());
        QCOMPARE(model.exportFormatName(), u"Markdown"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!model.showExportSuccess(), 4000);

        // A failed write says why and shows no toast.
        model.beginExport();
        model.finishExport(AIReportContentModel::Markdown, QUrl::fromLocalFile(u"/proc/velto-report.md"_s));
        QVERIFY(!model.isExporting());
        QVERIFY(!model.showExportSuccess());
        QVERIFY(!model.saveFailedReason().isEmpty());
        model.dismissSaveFailed();
        QVERIFY(model.saveFailedReason().isEmpty());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ReportNavigationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportnavigation.moc"
