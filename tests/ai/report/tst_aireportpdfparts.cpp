// The pieces of a report's PDF, each on its own: the appendix read from the text, the figures and
// their orders, and the page drawing recorded call by call.
#include "RecordingPageSurface.h"
#include "ReportFixture.h"

#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/AIReportPdfDocument.h"
#include "ai/report/export/AIReportPdfPage.h"
#include "ai/report/export/PrintableReportLayout.h"
#include "ai/report/export/ReportExportFigures.h"
#include "ai/report/export/ReportPdfDrawing.h"
#include "ai/report/export/ReportPdfSections.h"
#include "ai/report/export/ReportPdfStyledText.h"
#include "ai/report/export/ReportTimeEntryAppendix.h"
#include "platform/pdf/PdfFonts.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = RecordingPageSurface::Kind;

namespace {

QStringList datesOf(const QList<TimeEntryTableRow> &rows)
{
    QStringList dates;
    for (const TimeEntryTableRow &row : rows)
        dates.append(row.date);
    return dates;
}

/// A page context over a recording surface with the export's geometry.
struct RecordedPage {
    RecordingPageSurface surface;
    AIReportPdfStyle style = AIReportPdfStyle::make();
    AIReportPdfPage page {surface, style, u"Personal \u00b7 1 Jan 2025 \u2013 31 Jan 2025 \u00b7 model"_s};
};

const QColor orange = QColor::fromRgbF(0.95f, 0.48f, 0.16f);

} // namespace

class ReportPdfPartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void appendixIsFoundAndRead_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("bodyLines");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("trailing");

        const QString header
            = u"| Date | Client > Project > Task | Hours | Billable | Notes |\n|---|---|---|---|---|\n"_s;
        QTest::addRow("no appendix") << u"# Title\nText"_s << 2 << QString() << QStringList()
                                     << QStringList();
        QTest::addRow("phrase without a table stays text")
            << u"Intro\nSee the individual time entries."_s << 2 << QString() << QStringList()
            << QStringList();
        QTest::addRow("rows end at a blank line; what follows is kept")
            << (u"Intro\n## Individual Time Entries\n\nBelow are the rows.\n"_s + header
                   + u"| 2025-03-02 | A > B > C | 1.0 | Yes | n |\n| 2025-03-01 | A > B > C | 2.0 | No | |\n"
                     u"| 2025-03-03 | A > B > C | 0.5 | Yes | x |\n\n## Notes\nMore text"_s)
            << 1 << u"## Individual Time Entries"_s
            << QStringList {u"2025-03-01"_s, u"2025-03-02"_s, u"2025-03-03"_s}
            << QStringList {QString(), u"## Notes"_s, u"More text"_s};
        QTest::addRow("a sentence naming the entries before the real appendix")
            << (u"We reviewed the individual time entries in detail.\nMore body.\n### Time Entries Appendix\n"_s
                   + header + u"| 2025-03-02 | A | 1 | Yes |"_s)
            << 2 << u"### Time Entries Appendix"_s << QStringList {u"2025-03-02"_s} << QStringList();
        QTest::addRow("plain line, any case, outer spaces")
            << u"  REPRESENTATIVE TIME ENTRIES (sample)\n| 2025-03-02 | A | 1 | Yes |"_s << 0
            << u"  REPRESENTATIVE TIME ENTRIES (sample)"_s << QStringList {u"2025-03-02"_s} << QStringList();
        QTest::addRow("heading line right after ends it: no appendix")
            << u"## Individual Time Entries\n## Next\n| 2025-03-02 | A | 1 | Yes |"_s << 3 << QString()
            << QStringList() << QStringList();
        QTest::addRow("short row before the table is passed over, after it ends the table")
            << u"## Individual Time Entries\n| a | b | c |\n| 2025-03-02 | A | 1 | Yes |\n| x | y | z |\n| 2025-03-03 | A | 1 | Yes |"_s
            << 0 << u"## Individual Time Entries"_s << QStringList {u"2025-03-02"_s}
            << QStringList {u"| x | y | z |"_s, u"| 2025-03-03 | A | 1 | Yes |"_s};
        QTest::addRow("separators between rows and without outer pipes")
            << u"## Individual Time Entries\n2025-03-04 | Client A > Website > Design | 1.5 | Yes\n|---|---|---|---|\n|  |  |  |  |\n| 2025-03-05 | A | 1 | No |"_s
            << 0 << u"## Individual Time Entries"_s << QStringList {u"2025-03-04"_s, u"2025-03-05"_s}
            << QStringList();
        QTest::addRow("a header without \"client\" is a row")
            << u"## Individual Time Entries\n| Date | Project | Hours | Billable |\n| 2025-03-05 | A | 1 | No |"_s
            << 0 << u"## Individual Time Entries"_s << QStringList {u"2025-03-05"_s, u"Date"_s}
            << QStringList();
        QTest::addRow("a table's header over its rule is never a row")
            << u"## Individual Time Entries\n| Date | Project | Hours | Billable |\n|---|---|---|---|\n| 2025-03-05 | A | 1 | No |"_s
            << 0 << u"## Individual Time Entries"_s << QStringList {u"2025-03-05"_s} << QStringList();
        QTest::addRow("another table after the phrase stays in the body")
            << u"Below are the individual time entries by client:\n| Client | Project | Hours | Billable |\n|---|---|---:|---|\n| Acme | Site | 4.0 | Yes |"_s
            << 4 << QString() << QStringList() << QStringList();
    }

    void appendixIsFoundAndRead()
    {
        QFETCH(QString, markdown);
        QFETCH(int, bodyLines);
        QFETCH(QString, heading);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, trailing);
        const ReportTimeEntryAppendix appendix = AIReportExporter::extractTimeEntryAppendix(markdown);
        QCOMPARE(appendix.bodyLines.size(), bodyLines);
        QCOMPARE(appendix.appendixHeading.value_or(QString()), heading);
        QCOMPARE(datesOf(appendix.entryRows), dates);
        QCOMPARE(appendix.trailingLines, trailing);
        // Prose between the heading and the table is kept too.
        QCOMPARE(appendix.introLines.contains(u"Below are the rows."_s),
            markdown.contains(u"Below are the rows."_s));
    }

    void appendixCells()
    {
        const ReportTimeEntryAppendix appendix = AIReportExporter::extractTimeEntryAppendix(
            u"Individual time entries\n| 2025-03-01 | **A** > B | 1.5 | Yes | note | extra |\n| 2025-03-02 | A | 2 | No |"_s);
        QCOMPARE(appendix.entryRows.size(), 2);
        const TimeEntryTableRow &six = appendix.entryRows[0];
        QCOMPARE(six.projectTask, u"**A** > B"_s);
        QCOMPARE(six.hours, u"1.5"_s);
        QCOMPARE(six.billable, u"Yes"_s);
        QCOMPARE(six.notes, u"note"_s);
        QCOMPARE(appendix.entryRows[1].notes, QString());
        QVERIFY(six.id != appendix.entryRows[1].id);
    }

    void appendixRowOrder_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("sorted");
        QTest::addRow("dated first, undated by name")
            << QStringList {u"2025-03-04"_s, u"Mar 3, 2025 9:00 AM"_s, u"**2025-03-02**"_s, u"TBD"_s,
                   u"n/a"_s}
            << QStringList {
                   u"**2025-03-02**"_s, u"Mar 3, 2025 9:00 AM"_s, u"2025-03-04"_s, u"n/a"_s, u"TBD"_s};
        QTest::addRow("midnight before nine") << QStringList {u"2025-03-04 09:00"_s, u"2025-03-04"_s}
                                              << QStringList {u"2025-03-04"_s, u"2025-03-04 09:00"_s};
        QTest::addRow("other forms") << QStringList {u"3/5/2025 1:05 PM"_s, u"March 4, 2025"_s,
            u"2025-03-06T08:00:00Z"_s, u"3/5/2025"_s}
                                     << QStringList {u"March 4, 2025"_s, u"3/5/2025"_s, u"3/5/2025 1:05 PM"_s,
                                            u"2025-03-06T08:00:00Z"_s};
        QTest::addRow("numbers by value")
            << QStringList {u"Week 10"_s, u"week 2"_s} << QStringList {u"week 2"_s, u"Week 10"_s};
    }

    void appendixRowOrder()
    {
        QFETCH(QStringList, dates);
        QFETCH(QStringList, sorted);
        QList<TimeEntryTableRow> rows;
        for (const QString &date : dates)
            rows.append({QUuid::createUuid(), date, {}, {}, {}, {}});
        AIReportExporter::sortTimeEntryRows(rows);
        QCOMPARE(datesOf(rows), sorted);
        // Equal dates keep their order from the text.
        QList<TimeEntryTableRow> same {{QUuid(), u"2025-03-01"_s, u"first"_s, {}, {}, {}},
            {QUuid(), u"2025-03-01"_s, u"second"_s, {}, {}, {}}};
        AIReportExporter::sortTimeEntryRows(same);
        QCOMPARE(same[0].projectTask, u"first"_s);
        QVERIFY(AIReportExporter::timeEntryRowPrecedes(
            same[0], TimeEntryTableRow {{}, u"TBD"_s, {}, {}, {}, {}}));
        QVERIFY(!AIReportExporter::timeEntryRowPrecedes(
            TimeEntryTableRow {{}, u"TBD"_s, {}, {}, {}, {}}, same[0]));
    }

    void colorsFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QColor>("expected");
        const QColor fallback = Qt::blue;
        QTest::addRow("none") << QString() << false << fallback;
        QTest::addRow("three digits") << u"#FFF"_s << true << fallback;
        QTest::addRow("eight digits") << u"#FF8800AA"_s << true << fallback;
        QTest::addRow("not hexadecimal") << u"GG0000"_s << true << fallback;
        QTest::addRow("space inside") << u"#12 456"_s << true << fallback;
        QTest::addRow("upper case") << u"#FF8800"_s << true << QColor(255, 136, 0);
        QTest::addRow("lower case with spaces") << u"  ff8800 \n"_s << true << QColor(255, 136, 0);
    }

    void colorsFromHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(QColor, expected);
        const std::optional<QString> hex = present ? std::optional<QString>(text) : std::nullopt;
        QCOMPARE(AIReportExporter::colorFromHex(hex, Qt::blue), expected);
    }

    void ordersAndSlices()
    {
        QList<AIReportProjectAllocationRow> rows {
            {{}, u"beta"_s, 3.5, 0, {}}, {{}, u"Alpha"_s, 3.5, 0, {}}, {{}, u"gamma"_s, 5, 0, {}}};
        AIReportExporter::sortProjectRows(rows);
        QCOMPARE((QStringList {rows[0].projectName, rows[1].projectName, rows[2].projectName}),
            (QStringList {u"gamma"_s, u"Alpha"_s, u"beta"_s}));

        auto group = [](const QString &name, QList<double> hours) {
            AIReportClientAllocationGroup g {name, name, 0, 0, {}};
            for (double h : hours)
                g.projects.append({{}, name + u" project"_s, h, 0, u"#00AA00"_s});
            return g;
        };
        QList<AIReportClientAllocationGroup> groups {group(u"single"_s, {3.5}), group(u"Acme"_s, {2}),
            group(u"acme"_s, {2}), group(u"pair"_s, {2, 2})};
        AIReportExporter::sortClientGroups(groups);
        // Totals are sums; equal totals with names equal but for case keep their order.
        QCOMPARE((QStringList {
                     groups[0].clientName, groups[1].clientName, groups[2].clientName, groups[3].clientName}),
            (QStringList {u"pair"_s, u"single"_s, u"Acme"_s, u"acme"_s}));

        AIReportClientAllocationGroup tied = group(u"tied"_s, {4, 4});
        tied.projects[1].colorHex = u"#FF0000"_s;
        QCOMPARE(AIReportExporter::clientSlice(tied, Qt::blue).color, QColor(0, 0xaa, 0));
        QCOMPARE(AIReportExporter::clientSlice(tied, Qt::blue).value, 8.0);
        QCOMPARE(AIReportExporter::clientSlice(group(u"empty"_s, {}), Qt::blue).value, 0.0);
        QVERIFY(AIReportExporter::clientSlices({}, Qt::blue).isEmpty());

        QList<AIReportTaskBreakdownRow> buckets {{{}, u"b"_s, {}, 1, 0, 1, u"#FF8800"_s},
            {{}, u"A"_s, {}, 1, 0, 1, u"bad"_s}, {{}, u"c"_s, {}, 2, 0, 1, {}}};
        AIReportExporter::sortTaskBuckets(buckets);
        const QList<ChartSlice> taskBars = AIReportExporter::taskSlices(buckets, Qt::blue);
        QCOMPARE(taskBars[0].label, u"c"_s);
        QCOMPARE(taskBars[1].label, u"A"_s);
        QCOMPARE(taskBars[1].color, QColor(Qt::blue));
        QCOMPARE(taskBars[2].color, QColor(255, 136, 0));

        const QList<DailyHoursPoint> points = AIReportExporter::dailyHoursPoints(
            {QDate(2025, 3, 2), QDate(2025, 3, 1)}, {{QDate(2025, 3, 1), 2.5}});
        QCOMPARE(points[0].hours, 0.0);
        const QList<DailyHoursPoint> positive = AIReportExporter::positiveDays(points);
        QCOMPARE(positive.size(), 1);
        const QList<ChartSlice> dayBars
            = AIReportExporter::dailySlices(positive, QLocale(), u"MMM d"_s, Qt::red);
        QCOMPARE(dayBars[0].label, u"Mar 1"_s);
        QCOMPARE(dayBars[0].value, 2.5);
    }

    void layoutTotalsAndTrendColour()
    {
        ReportFixture fixture;
        const struct {
            int version;
            bool project;
            bool client;
            AIReportLayoutProfile profile;
        } cases[] = {{2, true, false, AIReportLayoutProfile::ClientDeepDive},
            {0, true, true, AIReportLayoutProfile::ProjectExecution},
            {4, true, true, AIReportLayoutProfile::ProjectExecution},
            {0, false, true, AIReportLayoutProfile::ClientDeepDive},
            {0, false, false, AIReportLayoutProfile::FullPortfolio},
            {1, true, true, AIReportLayoutProfile::FullPortfolio}};
        for (const auto &c : cases) {
            AIReport *report
                = fixture.report({.clientId = c.client ? std::optional(QUuid::createUuid()) : std::nullopt,
                    .projectId = c.project ? std::optional(QUuid::createUuid()) : std::nullopt,
                    .templateVersion = c.version});
            const ReportPDFLayout layout = AIReportExporter::pdfLayout(*report);
            QCOMPARE(layout.profile, c.profile);
            QVERIFY(layout.includesReportBody);
            const bool portfolio = c.profile == AIReportLayoutProfile::FullPortfolio;
            QCOMPARE(layout.usesClientAllocationChart, portfolio);
            QCOMPARE(layout.includesAllocationTable, portfolio);
        }

        QCOMPARE(AIReportExporter::totalHours({}, 1.25), 1.25);
        Project *orangeProject = fixture.project(u"Orange"_s, u"#FF8800"_s);
        Project *green = fixture.project(u"Green"_s, u"#00AA00"_s);
        TaskItem *orangeTask = fixture.task(u"O"_s, orangeProject);
        TaskItem *greenTask = fixture.task(u"G"_s, green);
        fixture.entry(orangeTask, ReportFixture::at(3, 1, 9), 1.5);
        fixture.entry(orangeTask, ReportFixture::at(3, 1, 11), 0.5);
        fixture.entry(greenTask, ReportFixture::at(3, 2, 9), 1);
        fixture.save();
        const QList<TimeEntry *> entries = fixture.entries();
        QCOMPARE(AIReportExporter::totalHours(entries, 0), 3.0);

        AIReport *unmatched = fixture.report({.projectId = QUuid::createUuid(), .templateVersion = 3});
        QCOMPARE(AIReportExporter::trendBarColor(*unmatched, entries, Qt::blue), QColor(255, 136, 0));
        // The report's project by its backend id wins over the more frequent colour.
        green->setSupabaseId(QUuid::createUuid());
        AIReport *byBackendId = fixture.report({.projectId = green->supabaseId(), .templateVersion = 3});
        QCOMPARE(AIReportExporter::trendBarColor(*byBackendId, entries, Qt::blue), QColor(0, 0xaa, 0));
        TimeEntry *loose = fixture.entry(nullptr, ReportFixture::at(3, 3, 9), 1);
        QCOMPARE(AIReportExporter::trendBarColor(*unmatched, {loose}, Qt::blue), QColor(Qt::blue));
    }

    void headingsTurnThePageAndWrap()
    {
        RecordedPage at53;
        QCOMPARE(AIReportExporter::drawSectionHeading(u"Costs"_s, 1, 60 + 53, at53.page) < 732, true);
        QCOMPARE(at53.surface.text(u"Costs"_s)->page, 1);
        QCOMPARE(at53.surface.text(u"Costs"_s)->rect.y(), 722.0);
        QCOMPARE(at53.page.pageNumber, 2);
        QVERIFY(at53.surface.text(u"Page 1"_s));

        RecordedPage at54;
        AIReportExporter::drawSectionHeading(u"Costs"_s, 1, 60 + 54, at54.page);
        QCOMPARE(at54.surface.text(u"Costs"_s)->page, 0);

        RecordedPage level3;
        const qreal y = AIReportExporter::drawSectionHeading(u"Detail"_s, 3, 500, level3.page);
        const QFont font = level3.style.headingFont3;
        QCOMPARE(y, 500 - 5 - ReportPdfMetrics::lineHeight(font) - 5);
        const auto bars = level3.surface.of(Kind::Rect);
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0].rect, QRectF(60, 495 - 12 + 2, 2, 12));
        QVERIFY(level3.surface.of(Kind::Line).isEmpty());
        QCOMPARE(level3.surface.text(u"Detail"_s)->rect.x(), 71.0);

        RecordedPage wide;
        const QString longHeading
            = u"A heading about the quarterly review of every client project and its tasks"_s;
        AIReportExporter::drawSectionHeading(longHeading, 1, 500, wide.page);
        const auto lines = wide.surface.texts();
        QVERIFY(lines.size() >= 2);
        for (const auto &line : lines)
            QVERIFY(line.rect.x() + ReportPdfMetrics::width(line.text, line.font) <= 552.5);
        QStringList shown;
        for (const auto &line : lines)
            shown.append(line.text);
        QCOMPARE(shown.join(u' '), longHeading);
    }

    void bodyLines()
    {
        // "## " after spaces is a heading; "#word" is text; bullets of both kinds sit at x 74; a
        // rule is only a line of rule characters.
        RecordedPage body;
        AIReportExporter::drawReportBodyLines(
            {u"  ## Word"_s, u"#word"_s, u"\u2022 same"_s, u"- same"_s, u"--- notes ---"_s, u"***"_s}, 600,
            body.page);
        QCOMPARE(body.surface.text(u"Word"_s)->rect.x(), 73.0);
        QCOMPARE(body.surface.text(u"Word"_s)->font, body.style.headingFont2);
        QCOMPARE(body.surface.text(u"#word"_s)->rect.x(), 60.0);
        QList<qreal> bulletX;
        for (const auto &call : body.surface.texts()) {
            if (call.text == u"\u2022 same"_s)
                bulletX.append(call.rect.x());
        }
        QCOMPARE(bulletX, (QList<qreal> {74, 74}));
        QVERIFY(body.surface.text(u"--- notes ---"_s));
        int rules = 0;
        for (const auto &call : body.surface.of(Kind::Line))
            rules += call.color == body.style.ruleColor ? 1 : 0;
        QCOMPARE(rules, 1);

        // A table of the text is drawn as one: its header, its cells, right-aligned where its rule says.
        RecordedPage table;
        AIReportExporter::drawReportBodyLines(
            {u"| Client | Hours |"_s, u"|---|---:|"_s, u"| **Acme** | 2.5 |"_s, u"After"_s}, 600, table.page);
        QVERIFY(table.surface.text(u"CLIENT"_s));
        QVERIFY(table.surface.text(u"Acme"_s));
        const auto hours = table.surface.text(u"2.5"_s);
        QVERIFY(hours);
        QVERIFY2(hours->rect.x() > 520, qPrintable(QString::number(hours->rect.x())));
        QVERIFY(table.surface.text(u"After"_s));
        for (const auto &call : table.surface.texts())
            QVERIFY2(!call.text.contains(u'|'), qPrintable(call.text));

        // Below 100 a paragraph starts the next page at 732; a "### " heading at 727.
        RecordedPage low;
        AIReportExporter::drawReportBodyLines({u"Text"_s}, 99, low.page);
        QCOMPARE(low.surface.text(u"Text"_s)->page, 1);
        QCOMPARE(low.surface.text(u"Text"_s)->rect.y(), 732.0);
        RecordedPage lowHeading;
        AIReportExporter::drawReportBodyLines({u"### Small"_s}, 99, lowHeading.page);
        QCOMPARE(lowHeading.surface.text(u"Small"_s)->rect.y(), 727.0);

        // A block taller than the page goes on on the next one, line by line.
        RecordedPage tall;
        QString words;
        for (int i = 0; i < 900; ++i)
            words += u"word "_s;
        AIReportExporter::drawReportBodyLines({words}, 700, tall.page);
        QCOMPARE(tall.surface.page, 1);
        for (const auto &call : tall.surface.texts())
            QVERIFY(
                call.rect.y() >= 80 || call.text.startsWith(u"Velto"_s) || call.text.startsWith(u"Page"_s));
    }

    void titleLinesMoveTheCards()
    {
        ReportFixture fixture;
        AIReport *report
            = fixture.report({.title = u"A title long enough to need three lines of the page's width, "
                                       u"since it names every client and project of the quarter and more"_s});
        RecordingPageSurface surface;
        AIReportPdfDocument::draw(AIReportExportSnapshot::of(*report, {}), surface);
        QCOMPARE(
            surface.text(u"Personal  \u00b7  1 Mar 2025 \u2013 3 Mar 2025  \u00b7  openai/gpt-4o-mini"_s)
                ->rect.y(),
            640.0);
        QCOMPARE(surface.text(u"Entries"_s)->rect.y(), 622.0 - 10);
        QVERIFY(surface.text(u"Report"_s));
        QVERIFY(!surface.text(u"Summary"_s));
        QVERIFY(!surface.text(u"Time Breakdown"_s));
    }

    void printedLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addRow("four hashes") << u"#### Title"_s << u"#### Title"_s;
        QTest::addRow("heading keeps its asterisks") << u"## **Bold** title"_s << u"**Bold** title"_s;
        QTest::addRow("rule") << u"***"_s << u"\u2014"_s;
        QTest::addRow("bold italic sentence is text") << u"***Important:*** call"_s << u"Important: call"_s;
        QTest::addRow("dash and a letter") << u"-x"_s << u"-x"_s;
        QTest::addRow("numbered") << u"12. Step"_s << u"Step"_s;
        QTest::addRow("number alone") << u"12."_s << u"12."_s;
        QTest::addRow("number and parenthesis") << u"3) Step"_s << u"3) Step"_s;
        QTest::addRow("table line") << u"| a | b |"_s << u"| a | b |"_s;
        QTest::addRow("bullet with strong") << u"- **Risk** ahead"_s << u"Risk ahead"_s;
        QTest::addRow("blank") << u"  \t"_s << QString();
    }

    void printedLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        ReportFixture fixture;
        AIReport *report = fixture.report({.content = line});
        const PrintableReportLayout layout(AIReportExportSnapshot::of(*report, {}));
        // Title, facts, divider, then the line, the spacer, a divider and the footer.
        const QList<PrintableReportLayout::Block> &blocks = layout.blocks();
        QCOMPARE(blocks.size(), 7);
        QCOMPARE(blocks[3].text, shown);
        if (line.trimmed().isEmpty())
            QCOMPARE(blocks[3].height, 4.0);
    }

    void printedHeader()
    {
        const struct {
            double score;
            QString text;
            QString tone;
        } scores[] = {{0.853, u"Quality: 85%"_s, u"green"_s}, {0.8, u"Quality: 80%"_s, u"green"_s},
            {0.6, u"Quality: 60%"_s, u"orange"_s}, {0.5, u"Quality: 50%"_s, u"orange"_s},
            {0.3, u"Quality: 30%"_s, u"red"_s}, {0, u"Quality: 0%"_s, u"red"_s}};
        for (const auto &score : scores) {
            QCOMPARE(PrintableReportLayout::qualityText(score.score), score.text);
            QCOMPARE(PrintableReportLayout::qualityTone(score.score), score.tone);
        }
        ReportFixture fixture;
        AIReport *team = fixture.report({.reportType = u"workspace"_s,
            .title = u"T"_s,
            .summary = u"  "_s,
            .generationMs = 900,
            .qualityScore = 0.3,
            .wasModelFallback = true});
        const PrintableReportLayout layout(AIReportExportSnapshot::of(*team, {}));
        QStringList texts;
        for (const auto &block : layout.blocks())
            texts.append(block.text);
        QVERIFY(texts[1].startsWith(u"Team  1 Mar 2025"_s));
        QVERIFY(texts[1].endsWith(u"900ms"_s));
        QCOMPARE(texts[2], u"Quality: 30%  Fallback Model"_s);
        // A summary of spaces is not empty: its section shows.
        QCOMPARE(texts[4], u"Summary"_s);
        QVERIFY(texts.last().startsWith(u"Generated by Velto"_s));

        AIReport *personal = fixture.report({.reportType = u"Workspace"_s, .title = u"P"_s});
        const PrintableReportLayout plain(AIReportExportSnapshot::of(*personal, {}));
        QVERIFY(plain.blocks()[1].text.startsWith(u"Personal"_s));
        QCOMPARE(plain.blocks()[1].text.count(u"  "_s), 2);
        QVERIFY(!plain.blocks()[2].text.startsWith(u"Quality"_s));
        for (const auto &block : plain.blocks())
            QVERIFY(block.text != u"Summary"_s);
    }

    void styledRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("face");
        QTest::addRow("strong") << u"a **b** c"_s << u"a b c"_s << u"b"_s << int(PdfFonts::Face::SansBold);
        QTest::addRow("code") << u"use `git`"_s << u"use  git "_s << u" git "_s << int(PdfFonts::Face::Mono);
        QTest::addRow("emphasis") << u"*x*"_s << u"x"_s << u"x"_s << int(PdfFonts::Face::SansItalic);
        QTest::addRow("unclosed") << u"**open"_s << u"**open"_s << QString() << -1;
        QTest::addRow("no nesting") << u"**a `b`**"_s << u"a `b`"_s << u"a `b`"_s
                                    << int(PdfFonts::Face::SansBold);
        QTest::addRow("empty") << QString() << QString() << QString() << -1;
    }

    void styledRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, run);
        QFETCH(int, face);
        const QFont base = PdfFonts::font(PdfFonts::Face::Sans, 11);
        const ReportStyledText styled = AIReportExporter::styledInlineText(text, base, Qt::black);
        QCOMPARE(styled.text, shown);
        if (face < 0) {
            QVERIFY(styled.ranges.isEmpty());
            return;
        }
        QCOMPARE(styled.ranges.size(), 1);
        QCOMPARE(styled.text.mid(styled.ranges[0].start, styled.ranges[0].length), run);
        const QFont expected
            = PdfFonts::font(PdfFonts::Face(face), face == int(PdfFonts::Face::Mono) ? 10 : 11);
        QCOMPARE(styled.ranges[0].font, expected);
        // Bold is the bold face, not the base face under another name.
        if (face == int(PdfFonts::Face::SansBold))
            QVERIFY(styled.ranges[0].font.bold());
    }

    void barCharts()
    {
        RecordedPage chart;
        QList<ChartSlice> items;
        for (int i = 0; i < 12; ++i)
            items.append({u"Item %1"_s.arg(i), i < 10 ? 0.5 * (i % 2) : 50.0, Qt::red});
        const qreal end = AIReportExporter::drawBarChart(u"Title"_s, u"sub"_s, items, 600, 120, chart.page);
        const auto rounded = chart.surface.of(Kind::RoundedRect);
        QCOMPARE(rounded.size(), 20);
        // The scale ignores the two undrawn items: 0.5 fills half the track (304 wide), 0 gets 2 points.
        QCOMPARE(rounded[1].rect.width(), 2.0);
        QCOMPARE(rounded[3].rect.width(), 152.0);
        QCOMPARE(rounded[0].rect.x(), 188.0);
        QVERIFY(!chart.surface.text(u"Item 10"_s));
        const qreal firstRow = 600 - ReportPdfMetrics::lineHeight(chart.style.footerFont) - 10;
        QCOMPARE(end, firstRow - 10 * 18 - 4);
        const auto *value = chart.surface.text(u"0.5h"_s);
        QVERIFY(qAbs(value->rect.x() + ReportPdfMetrics::width(u"0.5h"_s, value->font) - 546) < 0.01);

        RecordedPage empty;
        QCOMPARE(AIReportExporter::drawBarChart(u"T"_s, u"S"_s, {}, 600, 74, empty.page), firstRow - 4);
        QCOMPARE(empty.surface.texts().size(), 2);

        RecordedPage longLabel;
        AIReportExporter::drawBarChart(u"T"_s, u"S"_s,
            {{u"A client with a name far too long for its column"_s, 1, Qt::red}}, 600, 74, longLabel.page);
        const auto label = longLabel.surface.texts()[2];
        QVERIFY(label.text.endsWith(u'\u2026'));
        QVERIFY(ReportPdfMetrics::width(label.text, label.font) <= 78);

        RecordedPage low;
        AIReportExporter::drawBarChart(u"T"_s, u"S"_s, items.mid(0, 3), 60 + 24 + 3 * 18 + 33, 74, low.page);
        QCOMPARE(low.surface.text(u"T"_s)->page, 1);
    }

    void timeEntriesTable()
    {
        QCOMPARE(AIReportExporter::timeEntryCellText(u"2025-03-04X"_s, 10), u"2025-03-0\u2026"_s);
        QCOMPARE(AIReportExporter::timeEntryCellText(u"2025-03-04"_s, 10), u"2025-03-04"_s);
        QCOMPARE(AIReportExporter::timeEntryCellText(u" **Design** `review` "_s, 44), u"Design review"_s);

        RecordedPage none;
        QCOMPARE(AIReportExporter::drawTimeEntriesTable({}, u"## X"_s, 400, none.page), 400.0);
        QVERIFY(none.surface.calls.isEmpty());

        RecordedPage table;
        QList<TimeEntryTableRow> rows;
        for (int i = 0; i < 40; ++i)
            rows.append(
                {QUuid(), u"2025-03-%1"_s.arg(i % 28 + 1, 2, 10, QChar(u'0')), u"P"_s, u"1"_s, u"Yes"_s, {}});
        AIReportExporter::drawTimeEntriesTable(rows, u"## Entries #2"_s, 300, table.page);
        QVERIFY(table.surface.text(u"Entries 2"_s));
        QVERIFY(table.page.pageNumber >= 2);
        // Each page has the header; the title only once.
        for (int p = 0; p < table.surface.page + 1; ++p)
            QVERIFY(table.surface.textsOnPage(p).contains(u"Client > Project > Task"_s));
        QCOMPARE(table.surface.textsOnPage(1).count(u"Entries 2"_s), 0);
        // Shading follows the row count over the break: rows are shaded alternately in text order.
        const QColor shade = QColor::fromRgbF(0.985f, 0.985f, 0.99f);
        QList<bool> shaded;
        for (const auto &call : table.surface.calls) {
            if (call.kind == Kind::Line && qFuzzyCompare(call.rect.height(), 0.4))
                shaded.append(false);
            else if (call.kind == Kind::Rect && call.color == shade)
                shaded.append(true);
        }
        QList<bool> expected;
        for (int i = 0; i < 40; ++i) {
            if (i % 2 == 0)
                expected.append(true);
            expected.append(false);
        }
        QCOMPARE(shaded, expected);
        for (const auto &call : table.surface.texts())
            QVERIFY2(
                call.rect.y() > 60 || call.text.startsWith(u"Velto"_s) || call.text.startsWith(u"Page"_s),
                qPrintable(call.text));
    }

    void cardsAndFooter()
    {
        ReportFixture fixture;
        Project *project = fixture.project(u"P"_s, u"#FF8800"_s);
        TaskItem *task = fixture.task(u"T"_s, project);
        fixture.entry(task, ReportFixture::at(3, 1, 9), 7, false);
        fixture.entry(task, ReportFixture::at(3, 2, 9), 1, true);
        fixture.save();
        AIReport *report = fixture.report({.reportType = u"user"_s,
            .title = u"Report"_s,
            .dateStart = QDateTime(QDate(2025, 1, 1), QTime(9, 0)),
            .dateEnd = QDateTime(QDate(2025, 1, 31), QTime(9, 0)),
            .modelUsed = u"model-x"_s});
        const AIReportExportSnapshot snapshot = AIReportExportSnapshot::of(*report, fixture.entries());
        const auto cards = AIReportPdfDocument::cardTexts(snapshot);
        QCOMPARE(cards[0], std::pair(u"Entries"_s, u"2"_s));
        QCOMPARE(cards[1], std::pair(u"Total Hours"_s, u"8.0h"_s));
        QCOMPARE(cards[2], std::pair(u"Billable"_s, u"12%"_s));
        QCOMPARE(cards[3], std::pair(u"Avg Session"_s, u"240m"_s));
        QCOMPARE(AIReportPdfDocument::footerText(snapshot),
            u"Personal \u00b7 1 Jan 2025 \u2013 31 Jan 2025 \u00b7 model-x"_s);

        RecordingPageSurface surface;
        AIReportPdfDocument::draw(snapshot, surface);
        QVERIFY(surface.text(u"Personal  \u00b7  1 Jan 2025 \u2013 31 Jan 2025  \u00b7  model-x"_s));
        QVERIFY(surface.text(u"Velto \u00b7 Personal \u00b7 1 Jan 2025 \u2013 31 Jan 2025 \u00b7 model-x"_s));

        const auto allTexts = [](const RecordingPageSurface &drawn) {
            QStringList texts;
            for (int page = 0; page <= drawn.page; ++page)
                texts += drawn.textsOnPage(page);
            return texts.join(u' ');
        };
        QVERIFY(!allTexts(surface).contains(u"Your own time only"_s));

        // A team report's breakdown says whose time it counts: the viewer's, not the workspace's.
        AIReport *teamReport = fixture.report({.reportType = u"workspace"_s,
            .title = u"Team"_s,
            .dateStart = QDateTime(QDate(2025, 1, 1), QTime(9, 0)),
            .dateEnd = QDateTime(QDate(2025, 1, 31), QTime(9, 0)),
            .modelUsed = u"model-x"_s});
        RecordingPageSurface team;
        AIReportPdfDocument::draw(AIReportExportSnapshot::of(*teamReport, fixture.entries()), team);
        QVERIFY2(allTexts(team).contains(u"Your own time only: the report above covers the whole"_s),
            qPrintable(allTexts(team)));
        QCOMPARE(AIReportVisualizationBuilder::build(*teamReport, fixture.entries()).scopeNote,
            AIReportVisualizationBuilder::scopeNote(*teamReport));
        QVERIFY(AIReportVisualizationBuilder::build(*report, fixture.entries()).scopeNote.isEmpty());

        const AIReportExportSnapshot empty = AIReportExportSnapshot::of(*report, {});
        const auto zero = AIReportPdfDocument::cardTexts(empty);
        QCOMPARE((QStringList {zero[0].second, zero[1].second, zero[2].second, zero[3].second}),
            (QStringList {u"0"_s, u"0.0h"_s, u"0%"_s, u"0m"_s}));
    }

    void breakdownPerProfile_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::addRow("portfolio") << 1 << QStringList {u"Hours by Client"_s, u"PROJECT"_s, u"Total"_s}
                                   << QStringList {u"Task Breakdown"_s, u"Daily Time Trend"_s};
        QTest::addRow("client") << 2
                                << QStringList {u"Daily Time Trend \u2014 Client"_s, u"Task Breakdown"_s,
                                       u"Hours by Task"_s, u"ENTRIES"_s, u"Untitled Task"_s, u"No Project"_s}
                                << QStringList {u"Hours by Client"_s};
        QTest::addRow("project") << 3 << QStringList {u"Daily Time Trend \u2014 Project"_s}
                                 << QStringList {u"Task Breakdown"_s, u"Hours by Client"_s, u"PROJECT"_s};
    }

    void breakdownPerProfile()
    {
        QFETCH(int, version);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        ReportFixture fixture;
        Project *project = fixture.project(u"Site"_s, u"#00AA00"_s, fixture.client(u"Acme"_s));
        fixture.entry(fixture.task(u"Design"_s, project), ReportFixture::at(3, 1, 9), 2);
        fixture.entry(nullptr, ReportFixture::at(3, 2, 9), 1);
        fixture.save();
        AIReport *report = fixture.report({.templateVersion = version});
        RecordedPage page;
        AIReportExporter::drawTimeBreakdown(
            AIReportExportSnapshot::of(*report, fixture.entries()), 700, page.page);
        const QStringList texts = page.surface.textsOnPage(0) + page.surface.textsOnPage(1);
        for (const QString &text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text));
        for (const QString &text : absent)
            QVERIFY2(!texts.contains(text), qPrintable(text));
    }

    void breakdownCounts()
    {
        ReportFixture fixture;
        // Twelve clients; fifteen tasks; fourteen days.
        QList<TaskItem *> tasks;
        for (int i = 0; i < 15; ++i) {
            Client *client = fixture.client(u"Client %1"_s.arg(i % 12, 2, 10, QChar(u'0')));
            tasks.append(fixture.task(u"Task %1"_s.arg(i, 2, 10, QChar(u'0')),
                fixture.project(u"P%1"_s.arg(i), u"#336699"_s, client)));
        }
        for (int i = 0; i < 15; ++i)
            fixture.entry(tasks[i], ReportFixture::at(3, 1 + i % 14, 9), 1 + 0.1 * i);
        fixture.save();

        RecordedPage portfolio;
        AIReportExporter::drawTimeBreakdown(
            AIReportExportSnapshot::of(*fixture.report({.templateVersion = 1}), fixture.entries()), 700,
            portfolio.page);
        int clientBars = 0;
        int clientRows = 0;
        for (const auto &call : portfolio.surface.texts()) {
            if (call.text.startsWith(u"Client "_s))
                call.font.pointSizeF() == 9 && !call.font.bold() ? ++clientBars : ++clientRows;
        }
        QCOMPARE(clientBars, 10);
        QCOMPARE(clientRows, 12);
        // Highest total first: client 02 has tasks 2 and 14.
        QCOMPARE(portfolio.surface.texts()[2].text, u"Client 02"_s);

        RecordedPage client;
        AIReportExporter::drawTimeBreakdown(
            AIReportExportSnapshot::of(*fixture.report({.dateStart = ReportFixture::at(3, 1, 0),
                                           .dateEnd = ReportFixture::at(3, 20, 0),
                                           .templateVersion = 2}),
                fixture.entries()),
            700, client.page);
        QStringList all;
        for (int p = 0; p <= client.surface.page; ++p)
            all += client.surface.textsOnPage(p);
        QCOMPARE(all.filter(QRegularExpression(u"^Mar \\d+$"_s)).size(), 10);
        QVERIFY(all.contains(u"Mar 1"_s));
        QVERIFY(!all.contains(u"Mar 11"_s));
        QVERIFY(!all.contains(u"Mar 15"_s));
        QCOMPARE(all.count(u"Task 14"_s), 2);
        QCOMPARE(all.count(u"Task 00"_s), 1);
        QCOMPARE(all.filter(QRegularExpression(u"^Task \\d+$"_s)).size(), 25);
        QVERIFY(all.contains(u"25.5h total \u00b7 15 tasks"_s));
    }

    void zeroDurations()
    {
        ReportFixture fixture;
        fixture.entry(
            fixture.task(u"T"_s, fixture.project(u"P"_s, u"#123456"_s)), ReportFixture::at(3, 1, 9), 0);
        fixture.save();
        RecordedPage portfolio;
        AIReportExporter::drawTimeBreakdown(
            AIReportExportSnapshot::of(*fixture.report({.templateVersion = 1}), fixture.entries()), 700,
            portfolio.page);
        QVERIFY(!portfolio.surface.text(u"Hours by Client"_s));
        QVERIFY(portfolio.surface.textsOnPage(0).count(u"0.0"_s) >= 4);
        RecordedPage client;
        AIReportExporter::drawTimeBreakdown(
            AIReportExportSnapshot::of(*fixture.report({.templateVersion = 2}), fixture.entries()), 700,
            client.page);
        QVERIFY(client.surface.text(u"No data"_s));
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ReportPdfPartsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aireportpdfparts.moc"
