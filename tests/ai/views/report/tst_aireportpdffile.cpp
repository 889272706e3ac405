// A report's PDF and printout as files: written, read back with QtPdf, drawn to pictures by
// pdftoppm and looked at pixel by pixel.
#include "ReportFixture.h"

#include "PdfProbe.h"
#include "ai/report/AIReportExporter.h"
#include "ai/report/export/AIReportPrinting.h"
#include "ai/views/report/AIReportContentModel.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString unwritableFolder(const QTemporaryDir &dir)
{
    if (geteuid() != 0) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        return dir.path();
    }
    return u"/proc"_s;
}

QString readFixture(const QString &name)
{
    QFile file(QStringLiteral(VELTO_REPORT_FIXTURES) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The appendix: `count` rows whose dates run backwards, so the PDF must sort them.
QString appendixOf(int count)
{
    QString text = u"## Individual Time Entries\nEvery entry of the period.\n\n| Date | Client > Project > "
                   u"Task | Hours | Billable | Notes |\n"
                   u"|---|---|---|---|---|\n"_s;
    const QDate first(2025, 1, 1);
    for (int i = count - 1; i >= 0; --i) {
        text += u"| %1 | Acme > Site > Design | 1.5 | Yes | row %2 |\n"_s
                    .arg(first.addDays(i / 8).toString(Qt::ISODate)
                        + u" %1:00"_s.arg(8 + i % 8, 2, 10, QChar(u'0')))
                    .arg(i);
    }
    return text;
}

bool isOrange(QRgb pixel)
{
    return qAbs(qRed(pixel) - 242) < 12 && qAbs(qGreen(pixel) - 122) < 12 && qAbs(qBlue(pixel) - 41) < 12;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

/// Every text of every page.
QStringList pageTexts(PdfProbe &probe)
{
    QStringList texts;
    for (int page = 0; page < probe.pageCount(); ++page)
        texts.append(probe.text(page));
    return texts;
}

/// The band on top of each page, and nothing but the footer below its rule.
void checkPageFrames(const QString &path, int pages)
{
    if (!PdfProbe::canRender())
        QSKIP("pdftoppm is not installed");
    PdfProbe probe(path);
    const QList<QImage> images = probe.renderPages();
    QCOMPARE(images.size(), pages);
    for (int page = 0; page < pages; ++page) {
        const QImage &image = images[page];
        QCOMPARE(image.size(), QSize(612, 792));
        QVERIFY2(isOrange(image.pixel(300, 1)), qPrintable(u"band on page %1"_s.arg(page + 1)));
        // Rows just below the footer rule and under the footer line stay empty.
        for (int y : {740, 741, 766, 770, 780, 790}) {
            for (int x = 0; x < 612; x += 2)
                QVERIFY2(isWhite(image.pixel(x, y)),
                    qPrintable(u"page %1 at %2,%3"_s.arg(page + 1).arg(x).arg(y)));
        }
    }
}

} // namespace

class AIReportPdfFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_outputDir = QStringLiteral(VELTO_SCREENSHOT_DIR);

    QString outputPath(const QString &name) const
    {
        QDir().mkpath(m_outputDir);
        return m_outputDir + u"/aireport-"_s + name + u".pdf"_s;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void wholeReportReadsBack()
    {
        ReportFixture fixture;
        Project *site = fixture.project(u"Site"_s, u"#3366CC"_s, fixture.client(u"Acme"_s));
        Project *app = fixture.project(u"App"_s, u"#CC3366"_s, fixture.client(u"Globex"_s));
        fixture.entry(fixture.task(u"Design"_s, site), ReportFixture::at(3, 1, 9), 4);
        fixture.entry(fixture.task(u"Build"_s, app), ReportFixture::at(3, 2, 9), 2, false);
        fixture.save();
        const QString body
            = u"# Overview\nWe reviewed the individual time entries in detail.\n"
              u"***Important:*** text after the marker\n- A bullet with **bold**\n> A quote\n---\n"_s
            + appendixOf(80) + u"\n## Next steps\nAfter the table.\n"_s;
        AIReport *report = fixture.report({.reportType = u"workspace"_s,
            .title = u"<b>Q1</b> & <script>alert(1)</script>"_s,
            .content = body,
            .summary = u"A **short** summary."_s,
            .templateVersion = 1});
        const QString path = outputPath(u"whole"_s);
        QString failure;
        QVERIFY(AIReportExporter::exportPDF(*report, fixture.entries(), path, &failure));

        PdfProbe probe(path);
        const int pages = probe.pageCount();
        QVERIFY(pages >= 3);
        const QStringList texts = pageTexts(probe);
        QVERIFY(texts[0].contains(u"<b>Q1</b> & <script>alert(1)</script>"_s));
        QVERIFY(texts[0].contains(u"We reviewed the individual time entries in detail."_s));
        QVERIFY(texts[0].contains(u"Important:"_s));
        QVERIFY(texts[0].contains(u"text after the marker"_s));
        QVERIFY(texts[0].contains(u"Velto \u00b7 Team \u00b7 "_s));
        QVERIFY(texts.join(u'\n').contains(u"Every entry of the period."_s));
        for (int page = 0; page < pages; ++page)
            QVERIFY(texts[page].contains(u"Page %1"_s.arg(page + 1)));

        // The appendix in date order, its header on each of its pages, the lines after it kept.
        QStringList order;
        int lastAppendixPage = 0;
        static const QRegularExpression row(u"row (\\d+)"_s);
        for (int page = 0; page < pages; ++page) {
            bool any = false;
            for (auto it = row.globalMatch(texts[page]); it.hasNext();) {
                order.append(it.next().captured(1));
                any = true;
            }
            if (any) {
                QVERIFY(texts[page].contains(u"Client > Project > Task"_s));
                lastAppendixPage = page;
            }
        }
        QCOMPARE(order.size(), 80);
        for (int i = 0; i < 80; ++i)
            QCOMPARE(order[i], QString::number(i));
        const int after = texts.indexOf(
            QRegularExpression(u".*After the table\\..*"_s, QRegularExpression::DotMatchesEverythingOption));
        QVERIFY(after >= lastAppendixPage);
        QVERIFY(
            texts[pages - 1].contains(u"Time Breakdown"_s) || texts[pages - 2].contains(u"Time Breakdown"_s));

        checkPageFrames(path, pages);
        // Bars in proportion: Acme's 4 hours fill the track, Globex's 2 half of it.
        const QList<QImage> images = probe.renderPages();
        for (int page = 0; page < pages; ++page) {
            const QList<QRectF> acme = probe.boxes(page, u"Acme"_s);
            if (!texts[page].contains(u"Hours by Client"_s) || acme.isEmpty())
                continue;
            auto barLength = [&](const QString &label, QColor color) {
                // The chart's label, at the left margin (the tables indent theirs).
                QRectF box;
                for (const QRectF &found : probe.boxes(page, label)) {
                    if (qAbs(found.x() - 60) < 1)
                        box = found;
                }
                const int y = int(792 - (box.y() + box.height() / 2)) + 1;
                int length = 0;
                for (int x = 150; x < 560; ++x) {
                    const QRgb pixel = images[page].pixel(x, y);
                    if (qAbs(qRed(pixel) - color.red()) < 20 && qAbs(qGreen(pixel) - color.green()) < 20
                        && qAbs(qBlue(pixel) - color.blue()) < 20)
                        ++length;
                }
                return length;
            };
            const int full = barLength(u"Acme"_s, QColor(0x33, 0x66, 0xcc));
            const int half = barLength(u"Globex"_s, QColor(0xcc, 0x33, 0x66));
            QVERIFY2(qAbs(full - 304) <= 3, qPrintable(QString::number(full)));
            QVERIFY2(qAbs(half - 152) <= 3, qPrintable(QString::number(half)));
            return;
        }
        QFAIL("no client chart found");
    }

    void longAppendixAndParagraph()
    {
        ReportFixture fixture;
        QString paragraph;
        for (int i = 0; i < 3000; ++i)
            paragraph += u"word%1 "_s.arg(i);
        AIReport *report
            = fixture.report({.title = u"Long"_s, .content = paragraph + u'\n' + appendixOf(2000)});
        const QString path = outputPath(u"long"_s);
        QVERIFY(AIReportExporter::exportPDF(*report, {}, path));
        PdfProbe probe(path);
        const int pages = probe.pageCount();
        QVERIFY(pages > 50);
        const QStringList texts = pageTexts(probe);
        QVERIFY(texts.join(u' ').contains(u"word2999"_s));
        QVERIFY(texts[pages - 1].contains(u"Page %1"_s.arg(pages)));
        int rows = 0;
        for (const QString &text : texts)
            rows += int(text.count(u"Acme > Site > Design"_s));
        QCOMPARE(rows, 2000);
        checkPageFrames(path, pages);
    }

    void profilesWithAndWithoutEntries_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("withEntries");
        for (int version : {1, 2, 3}) {
            QTest::addRow("profile %d with entries", version) << version << true;
            QTest::addRow("profile %d without entries", version) << version << false;
        }
    }

    void profilesWithAndWithoutEntries()
    {
        QFETCH(int, version);
        QFETCH(bool, withEntries);
        ReportFixture fixture;
        if (withEntries) {
            Project *project = fixture.project(u"Site"_s, u"#3366CC"_s, fixture.client(u"Acme"_s));
            for (int day = 1; day <= 3; ++day)
                fixture.entry(
                    fixture.task(u"Task %1"_s.arg(day), project), ReportFixture::at(3, day, 9), day);
            fixture.save();
        }
        AIReport *report = fixture.report({.title = u"Profile"_s,
            .content = readFixture(u"worked-example.md"_s),
            .templateVersion = version});
        const QString path
            = outputPath(u"profile-%1-%2"_s.arg(version).arg(withEntries ? u"entries"_s : u"empty"_s));
        QVERIFY(AIReportExporter::exportPDF(*report, fixture.entries(), path));
        PdfProbe probe(path);
        const QString all = pageTexts(probe).join(u'\n');
        QCOMPARE(all.contains(u"Time Breakdown"_s), withEntries);
        QCOMPARE(all.contains(u"Task Breakdown"_s), withEntries && version == 2);
        QCOMPARE(all.contains(u"Hours by Client"_s), withEntries && version == 1);
        checkPageFrames(path, probe.pageCount());
    }

    void hostileReportsStayText()
    {
        ReportFixture fixture;
        for (const QString &name : {u"hostile-markup.md"_s, u"hostile-links.md"_s}) {
            AIReport *report
                = fixture.report({.title = u"<img src=x onerror=alert(1)>"_s, .content = readFixture(name)});
            const QString path = outputPath(name.chopped(3));
            QVERIFY(AIReportExporter::exportPDF(*report, {}, path));
            PdfProbe probe(path);
            const QString all = pageTexts(probe).join(u'\n');
            QVERIFY(all.contains(u"<img src=x onerror=alert(1)>"_s));
            if (name == u"hostile-markup.md"_s)
                QVERIFY(all.contains(u"<b>Heading</b>"_s));
        }
    }

    void printsToAFile()
    {
        ReportFixture fixture;
        AIReport *report = fixture.report({.title = u"Printed report"_s,
            .content = readFixture(u"worked-example.md"_s) + u"\n***Important:*** keep this line\n"_s,
            .summary = u"The summary."_s,
            .generationMs = 2500,
            .isDeepAnalysis = true,
            .privacyMode = true,
            .qualityScore = 0.853});
        AIReportContentModel model(report, {});
        const QString path = outputPath(u"printed"_s);
        int dialogs = 0;
        model.setPrinting(
            [&](QPrinter &printer, QWindow *) {
                ++dialogs;
                // The page set up before the dialog shows.
                const QPageLayout layout = printer.pageLayout();
                if (layout.pageSize().sizePoints() != QSize(612, 792)
                    || layout.margins(QPageLayout::Point) != QMarginsF(40, 40, 40, 40))
                    return false;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                return true;
            },
            nullptr);
        const int pages = model.print();
        QCOMPARE(dialogs, 1);
        QVERIFY(pages >= 1);
        PdfProbe probe(path);
        QCOMPARE(probe.pageCount(), pages);
        const QStringList texts = pageTexts(probe);
        QVERIFY(texts[0].contains(u"Printed report"_s));
        QVERIFY(texts[0].contains(u"Quality: 85%"_s));
        QVERIFY(texts[0].contains(u"Deep Analysis"_s));
        QVERIFY(texts[0].contains(u"Privacy Mode"_s));
        QVERIFY(texts[0].contains(u"2.5s"_s));
        QVERIFY(texts[0].contains(u"Summary"_s));
        QVERIFY(texts.join(u'\n').contains(u"keep this line"_s));
        QVERIFY(texts[pages - 1].contains(u"Generated by Velto"_s));
        // The shared printer keeps the report's page for later jobs.
        const QPageLayout kept = AIReportPrinting::sharedPrinter().pageLayout();
        QCOMPARE(kept.pageSize().sizePoints(), QSize(612, 792));
        QCOMPARE(kept.margins(QPageLayout::Point), QMarginsF(40, 40, 40, 40));

        // A cancelled dialog prints nothing.
        model.setPrinting([](QPrinter &, QWindow *) { return false; }, nullptr);
        QCOMPARE(model.print(), 0);
    }

    void savedFromTheView()
    {
        ReportFixture fixture;
        AIReport *report = fixture.report({.title = u"Saved"_s, .content = u"Body"_s});
        AIReportContentModel model(report, fixture.entries());
        const QString good = m_dir.filePath(u"saved.pdf"_s);
        model.beginExport();
        model.finishExport(AIReportContentModel::Pdf, QUrl::fromLocalFile(good));
        QVERIFY(model.showExportSuccess());
        QCOMPARE(model.exportFormatName(), u"PDF"_s);
        QFile written(good);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");

        static int failureLines = 0;
        failureLines = 0;
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
                  if (message.startsWith(u"[AIReportExporter] PDF export failed: "_s))
                      ++failureLines;
              });
        QTemporaryDir locked;
        const QString folder = unwritableFolder(locked);
        AIReportContentModel failing(report, {});
        failing.beginExport();
        failing.finishExport(AIReportContentModel::Pdf, QUrl::fromLocalFile(folder + u"/report.pdf"_s));
        qInstallMessageHandler(previous);
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(failureLines, 1);
        QVERIFY(!QFile::exists(folder + u"/report.pdf"_s));
        QVERIFY(!failing.saveFailedReason().isEmpty());
        QVERIFY(!failing.showExportSuccess());
        QVERIFY(!failing.isExporting());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AIReportPdfFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aireportpdffile.moc"
