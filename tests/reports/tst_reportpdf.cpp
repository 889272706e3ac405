// The PDF time report read back with QtPdf (texts and where they sit) and drawn by pdftoppm (the
// band, the bars): cards, daily chart, both tables, page turns, the footer, and saving it; and the
// save panel's dialogs as a window shows them.
#include "AppWindowProbe.h"
#include "PdfProbe.h"
#include "ScriptedSavePanel.h"
#include "platform/documents/SavePanel.h"
#include "reports/ReportExporter.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::vector<BillingBreakdownRow>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

const QTimeZone pdfZone("Europe/Berlin");
/// Where this test's files stay for a look by eye.
const QString pdfOutputDir = QStringLiteral(VELTO_BUILD_DIR "/reports-pdf");
/// Liberation Sans rises this far above its baseline, per point of size.
constexpr qreal sansAscent = 0.905;
constexpr qreal sansDescent = 0.212;

QDateTime day(int month, int dayOfMonth)
{
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(0, 0), pdfZone);
}

BillingBreakdownRow row(const QString &client, const QString &task, double total, double billable,
    const char *revenue = "0", int entries = 1, const QString &color = u"#3366CC"_s)
{
    return {QUuid::createUuid(), client, task, u"Project"_s, color, total, billable,
        *Decimal::fromString(QString::fromLatin1(revenue)), entries, 0, 0};
}

PdfTimeReport baseReport()
{
    PdfTimeReport report;
    report.periodLabel = u"Mar 16 – Mar 22, 2026"_s;
    report.fileStem = u"Velto-Report-Week"_s;
    report.zone = pdfZone;
    report.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return report;
}

QString writePdf(const PdfTimeReport &report, const QString &name)
{
    QDir().mkpath(pdfOutputDir);
    const QString path = pdfOutputDir + u'/' + name + u".pdf"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(ReportExporter::renderPDFReport(report));
    return path;
}

/// Lengths of the horizontal runs of `color` in the image, one per band of rows, top to bottom.
QList<int> barLengths(const QImage &image, const QColor &color)
{
    QList<int> lengths;
    int previousRow = -10;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) < 12 && qAbs(pixel.green() - color.green()) < 12
                && qAbs(pixel.blue() - color.blue()) < 12)
                ++run;
        }
        if (run == 0)
            continue;
        if (y - previousRow > 2)
            lengths.append(run);
        else
            lengths.last() = std::max(lengths.last(), run);
        previousRow = y;
    }
    return lengths;
}

int dayLabelCount(const QString &text)
{
    static const QRegularExpression label(u"\\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) \\d{1,2}/\\d{1,2}\\b"_s);
    int count = 0;
    for (QRegularExpressionMatchIterator it = label.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

class ReportPdfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardsShowTheFigures_data()
    {
        QTest::addColumn<std::vector<BillingBreakdownRow>>("rows");
        QTest::addColumn<std::optional<double>>("totalHours");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("average session")
            << std::vector {row(u"Acme"_s, u"Design"_s, 2.5, 2.5, "200", 3)} << std::optional<double>()
            << QStringList {u"2.5h"_s, u"100%"_s, u"3"_s, u"50m"_s};
        QTest::newRow("billable share truncated")
            << std::vector {row(u"Acme"_s, u"Design"_s, 3, 1, "80", 1)} << std::optional<double>(3.0)
            << QStringList {u"3.0h"_s, u"33%"_s, u"1"_s, u"180m"_s};
        QTest::newRow("no rows") << std::vector<BillingBreakdownRow>() << std::optional<double>(4.0)
                                 << QStringList {u"4.0h"_s, u"0%"_s, u"0"_s, u"0m"_s};
    }
    void cardsShowTheFigures()
    {
        QFETCH(std::vector<BillingBreakdownRow>, rows);
        QFETCH(std::optional<double>, totalHours);
        QFETCH(QStringList, cards);
        PdfTimeReport report = baseReport();
        report.breakdownRows = rows;
        report.totalHours = totalHours;
        PdfProbe pdf(writePdf(
            report, u"cards-%1"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))));
        QCOMPARE(pdf.pageCount(), 1);
        const QString text = pdf.text(0);
        for (const QString &label : {u"Velto Report"_s, report.periodLabel, u"Total Hours"_s, u"Billable"_s,
                 u"Entries"_s, u"Avg Session"_s})
            QVERIFY2(text.contains(label), qPrintable(label));
        const QRectF title = pdf.boxes(0, u"Velto Re"_s).value(0); // no descender
        QVERIFY2(qAbs(title.y() - (732 - 20 * sansAscent)) < 1.5, qPrintable(QString::number(title.y())));
        // Each value sits in its card, left to right: its top 36 under the cards' top, which lies
        // 4 + 16 + 2 under the title's line box.
        const qreal valueBaseline = 732 - 20 * (sansAscent + sansDescent) - 58 - 28 * sansAscent;
        qreal previousX = 0;
        for (const QString &value : cards) {
            const QList<QRectF> boxes = pdf.boxes(0, value);
            const auto inCard = std::find_if(boxes.begin(), boxes.end(),
                [&](const QRectF &box) { return qAbs(box.y() - valueBaseline) < 2 && box.x() > previousX; });
            QVERIFY2(inCard != boxes.end(), qPrintable(value));
            previousX = inCard->x();
        }
        QCOMPARE(text.contains(u"Client Breakdown"_s), !rows.empty());
    }

    void tablesContinueOnNewPagesWithTheirHeaders()
    {
        PdfTimeReport report = baseReport();
        for (int i = 0; i < 40; ++i)
            report.breakdownRows.push_back(
                row(u"Client %1"_s.arg(i, 2, 10, QChar(u'0')), u"Task %1"_s.arg(i), 40 - i, 1, "10.5"));
        report.breakdownRows.push_back(
            row(u"A client whose name is far too long for its column of the table"_s,
                u"A task whose name is far too long for the billing column, cut"_s, 0.25, 0));
        report.currencyCode = u"EUR"_s;
        PdfProbe pdf(writePdf(report, u"tables"_s));
        QVERIFY(pdf.pageCount() >= 3);

        const QString second = pdf.text(1);
        QVERIFY(second.contains(u"Page 2"_s));
        QVERIFY(!second.contains(u"Client Breakdown"_s));
        const QList<QRectF> headers = pdf.boxes(1, u"Total Hrs"_s);
        QVERIFY(!headers.isEmpty());
        QVERIFY2(qAbs(headers.first().y() - (730 - 9 * sansAscent)) < 1.5,
            qPrintable(QString::number(headers.first().y())));

        QString all;
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QString text = pdf.text(page);
            all += text;
            QVERIFY2(text.contains(u"Velto · "_s + report.periodLabel), qPrintable(QString::number(page)));
            QVERIFY(text.contains(u"Page %1"_s.arg(page + 1)));
        }
        QVERIFY(all.contains(u"€10.50"_s));
        QVERIFY(all.contains(u"€420.00"_s)); // 41 rows, 40 of them at 10.50
        QVERIFY(!all.contains(u"$"_s));
        QVERIFY(all.contains(u"A client whose name"_s));
        QVERIFY(!all.contains(u"far too long for its column of the table"_s));
        QVERIFY(!all.contains(u"billing column, cut"_s));
        QVERIFY(all.contains(u"…"_s));
        QVERIFY(all.contains(u"Task Distribution"_s));
        QVERIFY(all.contains(u"41 tasks"_s));
    }

    void nothingButTheFooterReachesTheFooter()
    {
        // Every length of the tables from 1 to 36 rows puts the totals rows and the section
        // headings somewhere else on the page; none may reach the footer's rule.
        for (int rows = 1; rows <= 36; ++rows) {
            PdfTimeReport report = baseReport();
            report.chartPoints.push_back({u"p"_s, day(3, 16), u"T"_s, u"P"_s, u"C"_s, QString(), 1});
            for (int i = 0; i < rows; ++i)
                report.breakdownRows.push_back(row(u"Client %1"_s.arg(i), u"Task %1"_s.arg(i), 1, 1));
            PdfProbe pdf(writePdf(report, u"footer-%1"_s.arg(rows)));
            for (int page = 0; page < pdf.pageCount(); ++page) {
                for (const QString &text : {u"Totals"_s, u"Client Breakdown"_s, u"Billing Breakdown"_s,
                         u"Total Hrs"_s, u"Task Distribution"_s, u"Client %1"_s.arg(rows - 1)}) {
                    for (const QRectF &box : pdf.boxes(page, text))
                        QVERIFY2(box.y() > 60,
                            qPrintable(u"%1 rows: %2 at %3 on page %4"_s.arg(rows).arg(text).arg(box.y()).arg(
                                page + 1)));
                }
            }
        }
    }

    void dailyChartShowsTheDaysOfItsPeriod_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QList<int>>("workedDays");
        QTest::addColumn<int>("bars");
        QTest::newRow("a week shows the worked days")
            << day(3, 16) << day(3, 22) << QList<int> {16, 18, 20} << 3;
        QTest::newRow("thirty days show every day") << day(3, 1) << day(3, 31) << QList<int> {2, 9} << 30;
        QTest::newRow("a year shows its first 31 days")
            << QDateTime(QDate(2026, 1, 1), QTime(0, 0), pdfZone)
            << QDateTime(QDate(2026, 12, 31), QTime(0, 0), pdfZone) << QList<int> {3} << 31;
        QTest::newRow("no period bounds")
            << QDateTime() << QDateTime() << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 10;
    }
    void dailyChartShowsTheDaysOfItsPeriod()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QList<int>, workedDays);
        QFETCH(int, bars);
        PdfTimeReport report = baseReport();
        if (start.isValid()) {
            report.periodStart = start;
            report.periodEnd = end;
        }
        for (int d : workedDays)
            report.chartPoints.push_back(
                {u"p%1"_s.arg(d), day(3, d).addSecs(3600 * 10), u"T"_s, u"P"_s, u"C"_s, QString(), 1.5});
        PdfProbe pdf(writePdf(report, u"daily-%1"_s.arg(bars)));
        const QString text = pdf.text(0);
        QVERIFY(text.contains(u"Daily Hours"_s));
        QCOMPARE(dayLabelCount(text), bars);
    }

    void pagesAndBarsLookRight()
    {
        if (!PdfProbe::canRender())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        PdfTimeReport report = baseReport();
        const QColor blue(0x20, 0x60, 0xC0);
        report.periodStart = day(3, 16);
        report.periodEnd = day(3, 22);
        report.chartPoints.push_back({u"a"_s, day(3, 16), u"T"_s, u"P"_s, u"C"_s, u""_s, 0.25});
        report.chartPoints.push_back({u"b"_s, day(3, 16), u"T"_s, u"P"_s, u"C"_s, u"#2060C0"_s, 0.25});
        report.chartPoints.push_back({u"c"_s, day(3, 17), u"T"_s, u"P"_s, u"C"_s, u"#2060C0"_s, 0});
        for (int i = 0; i < 30; ++i)
            report.breakdownRows.push_back(
                row(u"Client %1"_s.arg(i), u"Task %1"_s.arg(i), 0.1, 0, "0", 1, u"#10A050"_s));
        report.totalHours = 0.5;
        const QString path = writePdf(report, u"look"_s);
        const QList<QImage> pages = PdfProbe(path).renderPages();
        QVERIFY(pages.size() >= 2);
        const QColor orange = QColor::fromRgbF(0.95f, 0.48f, 0.16f);
        for (const QImage &page : pages) {
            QCOMPARE(page.size(), QSize(612, 792));
            const QColor band = page.pixelColor(300, 1);
            QVERIFY2(qAbs(band.red() - orange.red()) < 6 && qAbs(band.green() - orange.green()) < 6,
                qPrintable(band.name()));
            QVERIFY(page.pixelColor(300, 8).lightness() > 240);
        }
        // Half an hour against a scale of one hour fills half the 350-point track.
        const QList<int> daily = barLengths(pages[0], blue);
        QCOMPARE(daily.size(), 1);
        QVERIFY2(qAbs(daily[0] - 175) <= 2, qPrintable(QString::number(daily[0])));
    }

    void barsKeepTheirProportions()
    {
        if (!PdfProbe::canRender())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        PdfTimeReport report = baseReport();
        const QColor green(0x10, 0xA0, 0x50);
        report.breakdownRows = {row(u"A"_s, u"Big"_s, 3, 0, "0", 1, u"#10A050"_s),
            row(u"A"_s, u"Small"_s, 1, 0, "0", 1, u"#10A050"_s),
            row(u"A"_s, u"Tiny"_s, 0.001, 0, "0", 1, u"#10A050"_s)};
        const QList<QImage> pages = PdfProbe(writePdf(report, u"proportions"_s)).renderPages();
        QVERIFY(!pages.isEmpty());
        // Task distribution: track of 254 points from x 238; then three dots of the billing table.
        const QList<int> bars = barLengths(pages[0], green);
        QVERIFY2(bars.size() >= 3, qPrintable(QString::number(bars.size())));
        QVERIFY2(qAbs(bars[0] - 254) <= 2, qPrintable(QString::number(bars[0])));
        QVERIFY2(qAbs(bars[1] - 85) <= 2, qPrintable(QString::number(bars[1])));
        QVERIFY2(bars[2] >= 1 && bars[2] <= 3, qPrintable(QString::number(bars[2])));
    }

    void coloursFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("color");
        const QColor accent = QColor::fromRgbF(0.95f, 0.48f, 0.16f);
        const QColor f07a26 = QColor::fromRgbF(240 / 255.f, 122 / 255.f, 38 / 255.f);
        QTest::newRow("with #") << u"#F07A26"_s << f07a26;
        QTest::newRow("without #") << u"F07A26"_s << f07a26;
        QTest::newRow("two leading #") << u"##F07A26"_s << f07a26;
        QTest::newRow("trailing #") << u"f07a26#"_s << f07a26;
        QTest::newRow("leading space") << u" #F07A26"_s << accent;
        QTest::newRow("three digits") << u"#F07"_s << accent;
        QTest::newRow("five digits") << u"#F07A2"_s << accent;
        QTest::newRow("not hex") << u"#F07G26"_s << accent;
        QTest::newRow("a sign in a pair") << u"+F-000"_s << QColor::fromRgbF(15 / 255.f, 0, 0);
        QTest::newRow("empty") << QString() << accent;
    }
    void coloursFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, color);
        QCOMPARE(ReportExporter::cgColorFromHex(hex).rgba(), color.rgba());
    }

    void savingOffersTheFileAndSaysWhenItFails()
    {
        PdfTimeReport report = baseReport();
        report.fileStem = u"Velto-Report-Week: 3/16"_s;
        report.breakdownRows = {row(u"Acme"_s, u"Design"_s, 1, 1)};
        QTemporaryDir dir;

        ScriptedSavePanel cancelled;
        ReportExporter::savePDFReport(report, cancelled);
        QCOMPARE(cancelled.requests.size(), 1);
        QCOMPARE(cancelled.requests[0].title, u"Export PDF Report"_s);
        QCOMPARE(cancelled.requests[0].suggestedName, u"Velto-Report-Week--3-16.pdf"_s);
        QVERIFY(QDir(dir.path()).isEmpty());

        ScriptedSavePanel chosen;
        chosen.answer = QUrl::fromLocalFile(dir.filePath(u"week.pdf"_s));
        ReportExporter::savePDFReport(report, chosen);
        QVERIFY(chosen.failures.isEmpty());
        QVERIFY(PdfProbe(dir.filePath(u"week.pdf"_s)).text(0).contains(u"Acme"_s));

        ScriptedSavePanel failing;
        failing.answer = QUrl::fromLocalFile(dir.filePath(u"week.pdf/inside.pdf"_s));
        ReportExporter::savePDFReport(report, failing);
        QCOMPARE(failing.failures.size(), 1);
    }

    // The save panel as a person uses it: it opens in Documents with the proposed name and the
    // Part's texts, goes to Downloads, takes a typed name without its extension, writes the file
    // where it says, asks before replacing one, writes nothing when cancelled, and says why a
    // write failed.
    void savePanelHostWritesWhereItSays()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(u"Documents"_s) && QDir(home.path()).mkpath(u"Downloads"_s));
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        QmlSavePanel panel;
        QQuickView view;
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Velto.Controls\nItem { width: 640; height: 520;"
                          " required property QtObject savePanel;"
                          " SavePanelHost { anchors.fill: parent; panel: savePanel } }",
            QUrl(u"file:///reports/Host.qml"_s));
        // QtQuick.Dialogs may load in the background.
        QTRY_VERIFY(component.status() != QQmlComponent::Loading);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"savePanel"_s, QVariant::fromValue<QObject *>(&panel)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Through the item tree: a repeater's rows are not the QObject children of the dialog.
        const auto item = [&](const QString &name) {
            return AppWindowProbe::findItem(root->window()->contentItem(), name);
        };
        const auto click = [&](const QString &name) {
            QQuickItem *target = item(name);
            QVERIFY2(target && target->isVisible(), qPrintable(name));
            QTest::mouseClick(&view, Qt::LeftButton, {},
                target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        };
        QObject *dialog = root->findChild<QObject *>(u"saveDialog"_s);
        QVERIFY(dialog);
        const SavePanelRequest request {u"Export CSV Report"_s, u"Velto-Report-Week-12.csv"_s,
            {u"CSV files (*.csv)"_s}, u"Choose where to save the report."_s, u"Export"_s};
        saveThroughPanel(panel, request, "first\n");
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Export CSV Report"_s);
        QCOMPARE(item(u"saveDialogMessage"_s)->property("text").toString(), request.message);
        QCOMPARE(item(u"saveDialogAccept"_s)->property("text").toString(), u"Export"_s);
        QCOMPARE(item(u"saveFolderText"_s)->property("text").toString(), u"~/Documents"_s);
        QCOMPARE(item(u"saveFileName"_s)->property("text").toString(), request.suggestedName);

        click(u"savePlaceDownloads"_s);
        QTRY_COMPARE(item(u"saveFolderText"_s)->property("text").toString(), u"~/Downloads"_s);
        click(u"saveFileName"_s);
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        for (const char c : QByteArray("week"))
            QTest::keyClick(&view, c);
        click(u"saveDialogAccept"_s);
        const QString written = home.filePath(u"Downloads/week.csv"_s);
        const auto contents = [&] {
            QFile file(written);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_COMPARE(contents(), QByteArray("first\n"));
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // The same place again: asked first, then replaced.
        saveThroughPanel(panel, request, "second\n");
        QTRY_VERIFY(dialog->property("visible").toBool());
        click(u"savePlaceDownloads"_s);
        click(u"saveFileName"_s);
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        for (const char c : QByteArray("week.csv"))
            QTest::keyClick(&view, c);
        click(u"saveDialogAccept"_s);
        QTRY_VERIFY(item(u"saveReplaceConfirm"_s) && item(u"saveReplaceConfirm"_s)->isVisible());
        QCOMPARE(contents(), QByteArray("first\n"));
        click(u"saveReplaceConfirm"_s);
        QTRY_COMPARE(contents(), QByteArray("second\n"));

        // Cancelled: nothing written, the proposed file among them.
        saveThroughPanel(panel, request, "third\n");
        QTRY_VERIFY(dialog->property("visible").toBool());
        click(u"saveDialogCancel"_s);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(!QFile::exists(home.filePath(u"Documents/Velto-Report-Week-12.csv"_s)));

        panel.showSaveFailed(u"The file “x.csv” couldn’t be saved: No space left"_s);
        QObject *alert = root->findChild<QObject *>(u"saveFailedAlert"_s);
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("text").toString(), u"Save Failed"_s);
        QCOMPARE(alert->property("informativeText").toString(),
            u"The file “x.csv” couldn’t be saved: No space left"_s);
    }
};

QTEST_MAIN(ReportPdfTest)
#include "tst_reportpdf.moc"
