// The invoice PDF read back with QtPdf: pages, texts, groups, totals, the pay link's annotation, line
// wrapping, and the files exports and previews write.
#include "invoices/pdf/InvoicePDFGenerator.h"
#include "invoices/pdf/InvoicePdfFiles.h"
#include "invoices/pdf/InvoicePdfStyle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Decimal pdfDec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QUuid orderedId(int n)
{
    return QUuid(u"%1-0000-4000-8000-000000000000"_s.arg(n, 8, 10, QChar(u'0')));
}

InvoicePdfInput sampleInput(int lineCount, bool groups = false)
{
    InvoicePdfInput input;
    input.invoicePrefix = u"INV-"_s;
    input.invoiceNumber = u"42"_s;
    input.status = u"sent"_s;
    input.issuedText = u"Dec 1, 2026"_s;
    input.dueText = u"Dec 31, 2026"_s;
    input.currency = u"USD"_s;
    input.showCompanyName = true;
    input.companyName = u"Fernlake Studio"_s;
    input.companyAddress = u"12 Harbour Road\nBristol BS1 4QA"_s;
    input.bankDetails = u"IBAN GB00 0000 0000 0000\nSort code 00-00-00"_s;
    input.client = InvoicePdfClient {u"Acme Corporation"_s, u"billing@acme.test"_s};
    Decimal subtotal;
    for (int i = 0; i < lineCount; ++i) {
        InvoicePdfLine line;
        line.id = orderedId(i + 1);
        line.description = u"Design work, part %1"_s.arg(i + 1);
        line.quantity = Decimal(2);
        line.rate = pdfDec("617.25");
        line.amount = pdfDec("1234.50");
        if (groups)
            line.projectName = i % 2 == 0 ? u"Website"_s : u"  Mobile app "_s;
        subtotal += line.amount;
        input.lines.append(line);
    }
    input.subtotal = subtotal;
    input.taxRate = pdfDec("0.0825");
    input.taxAmount = subtotal * input.taxRate;
    input.total = input.subtotal + input.taxAmount;
    return input;
}

QStringList pageTexts(const QByteArray &data, QPdfDocument &document, QBuffer &buffer)
{
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    document.load(&buffer);
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages.append(document.getAllText(page).text());
    return pages;
}

void savePages(QPdfDocument &document, const QString &name)
{
    QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
    for (int page = 0; page < document.pageCount(); ++page) {
        const QImage image = document.render(page, QSize(595 * 2, 842 * 2));
        image.save(QStringLiteral(VELTO_SCREENSHOT_DIR "/%1-page%2.png").arg(name).arg(page + 1));
    }
}

} // namespace

class InvoicePdfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void onePageShowsTheInvoice()
    {
        InvoicePdfInput input = sampleInput(3);
        input.paymentLink = QUrl(u"http://127.0.0.1:5999/functions/v1/invoice-pay/abc"_s);
        input.notes = u"Thank you for your business."_s;
        const std::optional<QByteArray> data = InvoicePDFGenerator::generatePDFData(input);
        QVERIFY(data);
        QPdfDocument document;
        QBuffer buffer;
        const QStringList pages = pageTexts(*data, document, buffer);
        QCOMPARE(pages.size(), 1);
        const QString text = pages.first();
        for (const QString &expected : {u"#INV-42"_s, u"Acme Corporation"_s, u"billing@acme.test"_s,
                 u"$1,234.50"_s, u"Tax (8.25%)"_s, u"Total Due"_s, u"Pay with"_s, u"SENT"_s,
                 u"Processed by Velto"_s, u"Thank you for your business."_s, u"Sort code 00-00-00"_s}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u" missing in: "_s + text));
        }
        // The subtotal of three lines, grouped: 3,703.50.
        QVERIFY(text.contains(u"$3,703.50"_s));
        savePages(document, u"invoice-pdf-one-page"_s);
    }

    // After a payment the totals show it, and Total Due is what is left; a settled one is 0.00.
    void paymentsLowerTheTotalDue_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // One line of 1,234.50 with 8.25 % tax: 1,336.35 (1336.34625).
        QTest::addRow("no payment") << u"0"_s << QStringList {u"Total Due $1,336.35"_s}
                                    << QStringList {u"Paid"_s};
        QTest::addRow("a partial payment")
            << u"500"_s << QStringList {u"Total $1,336.35"_s, u"Paid -$500.00"_s, u"Total Due $836.35"_s}
            << QStringList {};
        QTest::addRow("paid what it shows")
            << u"1336.35"_s << QStringList {u"Paid -$1,336.35"_s, u"Total Due $0.00"_s}
            << QStringList {u"-0.00"_s};
    }
    void paymentsLowerTheTotalDue()
    {
        QFETCH(QString, paid);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        InvoicePdfInput input = sampleInput(1);
        input.amountPaid = pdfDec(paid.toLatin1().constData());
        QPdfDocument document;
        QBuffer buffer;
        const QString text
            = pageTexts(*InvoicePDFGenerator::generatePDFData(input), document, buffer).join(u'\n');
        for (const QString &part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + u" missing in: "_s + text));
        for (const QString &part : absent)
            QVERIFY2(!text.contains(part), qPrintable(part + u" in: "_s + text));
    }

    void payLinkCoversTheButton()
    {
        InvoicePdfInput input = sampleInput(1);
        const QString url
            = u"http://127.0.0.1:5999/functions/v1/invoice-pay/0f0e0d0c-0000-4000-8000-000000000001"_s;
        input.paymentLink = QUrl(url);
        const QByteArray data = *InvoicePDFGenerator::generatePDFData(input);
        QVERIFY(data.contains((u"/URI ("_s + url + u")"_s).toLatin1()));
        const QRegularExpression rect(
            u"/Subtype /Link\\s*/Rect \\[([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\]"_s);
        const QRegularExpressionMatch match = rect.match(QString::fromLatin1(data));
        QVERIFY2(match.hasMatch(), data.right(2000).constData());
        const double x1 = match.captured(1).toDouble();
        const double y1 = match.captured(2).toDouble();
        const double x2 = match.captured(3).toDouble();
        const double y2 = match.captured(4).toDouble();
        QVERIFY2(qAbs(std::min(x1, x2) - 345) < 0.6 && qAbs(std::max(x1, x2) - 539) < 0.6,
            qPrintable(match.captured(0)));
        QVERIFY2(qAbs(qAbs(y2 - y1) - 44) < 0.6, qPrintable(match.captured(0)));

        input.status = u"paid"_s;
        const QByteArray paid = *InvoicePDFGenerator::generatePDFData(input);
        QVERIFY(!paid.contains("/URI"));
        QPdfDocument document;
        QBuffer buffer;
        QVERIFY(!pageTexts(paid, document, buffer).join(u'\n').contains(u"Pay with"_s));
    }

    void manyLinesFlowOverPagesWithGroupTitles()
    {
        const InvoicePdfInput input = sampleInput(60, true);
        QPdfDocument document;
        QBuffer buffer;
        const QStringList pages = pageTexts(*InvoicePDFGenerator::generatePDFData(input), document, buffer);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // Lines print in the order given, so the groups open in the order of their first line.
        QVERIFY(pages[0].contains(u"Website"_s));
        QVERIFY(pages[0].indexOf(u"Website"_s) < pages[0].indexOf(u"Design work, part 1"_s));
        QVERIFY(pages[1].contains(u"(continued)"_s));
        QVERIFY(pages[1].contains(u"DESCRIPTION"_s));
        for (const QString &page : pages)
            QVERIFY(page.contains(u"Processed by Velto"_s));
        // Every line is printed once.
        const QString all = pages.join(u'\n');
        QList<int> printed;
        const QRegularExpression part(u"Design work, part (\\d+)"_s);
        for (auto it = part.globalMatch(all); it.hasNext();)
            printed.append(it.next().captured(1).toInt());
        std::sort(printed.begin(), printed.end());
        QCOMPARE(printed.size(), 60);
        for (int i = 0; i < 60; ++i)
            QCOMPARE(printed[i], i + 1);
        QVERIFY(all.contains(u"Mobile app"_s));
        QVERIFY(!all.contains(u"  Mobile app"_s));
        savePages(document, u"invoice-pdf-groups"_s);
    }

    void aRowTallerThanAPageStillPrints()
    {
        InvoicePdfInput input = sampleInput(2);
        input.lines[1].description = QString(u"line\n"_s).repeated(80) + u"last of the long row"_s;
        QPdfDocument document;
        QBuffer buffer;
        const QStringList pages = pageTexts(*InvoicePDFGenerator::generatePDFData(input), document, buffer);
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages.join(u'\n').contains(u"last of the long row"_s));
        QVERIFY(pages.join(u'\n').contains(u"Total Due"_s));
    }

    // A logo keeps its shape inside the header's 44-point square, centred on it: rendered back,
    // its pixels span the fitted box.
    void aLogoKeepsItsShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSizeF>("drawn");
        QTest::addRow("wide") << QSize(240, 80) << QSizeF(44, 44.0 / 3);
        QTest::addRow("tall") << QSize(60, 120) << QSizeF(22, 44);
        QTest::addRow("square") << QSize(50, 50) << QSizeF(44, 44);
    }
    void aLogoKeepsItsShape()
    {
        QFETCH(QSize, size);
        QFETCH(QSizeF, drawn);
        QTemporaryDir folder;
        QImage logo(size, QImage::Format_RGB32);
        logo.fill(QColor(0, 200, 0));
        const QString path = folder.filePath(u"logo.png"_s);
        QVERIFY(logo.save(path));
        InvoicePdfInput input = sampleInput(1);
        input.logoPath = path;
        QBuffer buffer;
        buffer.setData(*InvoicePDFGenerator::generatePDFData(input));
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        constexpr int scale = 4;
        const QImage page = document.render(0, QSize(595 * scale, 842 * scale));
        // The square spans x 56 to 100 and, from the page's top, 56.5 to 100.5 points.
        QRect found;
        for (int y = 40 * scale; y < 120 * scale; ++y) {
            for (int x = 40 * scale; x < 120 * scale; ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.green() > 150 && c.red() < 60 && c.blue() < 60)
                    found |= QRect(x, y, 1, 1);
            }
        }
        const QRectF box(found.x() / qreal(scale), found.y() / qreal(scale), found.width() / qreal(scale),
            found.height() / qreal(scale));
        const QRectF expected(QPointF(78, 78.5) - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
        const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 0.75; };
        QVERIFY2(near(box.left(), expected.left()) && near(box.right(), expected.right())
                && near(box.top(), expected.top()) && near(box.bottom(), expected.bottom()),
            qPrintable(
                u"drawn at %1,%2 %3x%4"_s.arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }

    void wrapLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimumLines");
        QTest::addColumn<int>("maximumLines");
        QTest::addRow("empty") << QString() << 1 << 1;
        QTest::addRow("short") << u"Design"_s << 1 << 1;
        QTest::addRow("line breaks") << u"one\ntwo\n\nfour"_s << 4 << 4;
        QTest::addRow("one long word") << QString(300, u'x') << 3 << 40;
        QTest::addRow("words") << u"word "_s.repeated(60) << 3 << 20;
    }

    void wrapLines()
    {
        QFETCH(QString, text);
        QFETCH(int, minimumLines);
        QFETCH(int, maximumLines);
        InvoicePdfTextStyle style;
        const QStringList lines = InvoicePDFGenerator::wrapLines(text, style.font(), 243.16);
        QVERIFY2(lines.size() >= minimumLines && lines.size() <= maximumLines, qPrintable(lines.join(u'|')));
        for (const QString &line : lines) {
            QVERIFY(style.width(line) <= 243.2);
            QVERIFY(!line.startsWith(u' ') && !line.endsWith(u' '));
        }
        // Nothing of the text is lost.
        QString joined = lines.join(QString());
        QString expected = text;
        expected.remove(u'\n');
        expected.remove(u' ');
        joined.remove(u' ');
        QCOMPARE(joined, expected);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("grouped") << u"1234.5"_s << u"1,234.50"_s;
        QTest::addRow("millions") << u"1234567.891"_s << u"1,234,567.89"_s;
        QTest::addRow("half even down") << u"0.125"_s << u"0.12"_s;
        QTest::addRow("negative") << u"-1000"_s << u"-1,000.00"_s;
        QTest::addRow("zero") << u"0"_s << u"0.00"_s;
    }

    void amounts()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(InvoicePDFGenerator::formatAmount(*Decimal::fromString(value)), text);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("preview");
        QTest::addRow("numbered") << u"INV-"_s << u"12"_s << u"INV-12.pdf"_s << u"INV-12 (1).pdf"_s
                                  << u"INV-12_preview.pdf"_s;
        QTest::addRow("unnumbered") << u"INV-"_s << QString() << u"INV-.pdf"_s << u"INV- (1).pdf"_s
                                    << u"INV-_preview.pdf"_s;
        QTest::addRow("nothing") << QString() << QString() << u"Invoice.pdf"_s << u" (1).pdf"_s
                                 << u"_preview.pdf"_s;
        QTest::addRow("slashes") << u"A/B\\C:"_s << u"12"_s << u"A-B-C-12.pdf"_s << u"A-B-C-12 (1).pdf"_s
                                 << u"A-B-C-12_preview.pdf"_s;
        QTest::addRow("pdf in prefix")
            << u"x.pdf-"_s << u"12"_s << u"x.pdf-12.pdf"_s << u"x-12 (1).pdf"_s << u"x.pdf-12_preview.pdf"_s;
    }

    void fileNames()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(QString, plain);
        QFETCH(QString, numbered);
        QFETCH(QString, preview);
        QCOMPARE(InvoicePdfFiles::exportName(prefix, number), plain);
        QCOMPARE(InvoicePdfFiles::numberedExportName(prefix, number, 1), numbered);
        QCOMPARE(InvoicePdfFiles::previewName(prefix, number), preview);
    }

    void exportsNeverOverwrite()
    {
        QTemporaryDir folder;
        const QByteArray data = "%PDF-1.4 test";
        QStringList written;
        for (int i = 0; i < 3; ++i)
            written.append(
                QFileInfo(*InvoicePdfFiles::exportInto(data, folder.path(), u"INV-"_s, u"12"_s)).fileName());
        QCOMPARE(written, (QStringList {u"INV-12.pdf"_s, u"INV-12 (1).pdf"_s, u"INV-12 (2).pdf"_s}));
        // A link under the next name is skipped, never written through.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"victim"_s);
        QVERIFY(QFile::link(target, folder.filePath(u"INV-12 (3).pdf"_s)));
        QCOMPARE(QFileInfo(*InvoicePdfFiles::exportInto(data, folder.path(), u"INV-"_s, u"12"_s)).fileName(),
            u"INV-12 (4).pdf"_s);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QFileInfo(folder.filePath(u"INV-12.pdf"_s)).permissions()
                & (QFile::ReadOther | QFile::WriteOther),
            QFileDevice::Permissions());
    }

    void previewsArePrivate()
    {
        const QString folder = InvoicePdfFiles::previewFolder();
        QDir(folder).removeRecursively();
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"victim"_s);
        QVERIFY(QDir().mkpath(folder));
        // Someone plants a link where the next preview goes.
        QVERIFY(QFile::link(target, QDir(folder).filePath(u"INV-12_preview.pdf"_s)));
        const std::optional<QString> path = InvoicePdfFiles::writePreview("%PDF first", u"INV-"_s, u"12"_s);
        QVERIFY(path);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo(*path).isSymLink());
        constexpr QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(*path).permissions() & others, QFileDevice::Permissions());
        QVERIFY(QFileInfo(*path).permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        // A second preview replaces the first.
        QVERIFY(InvoicePdfFiles::writePreview("%PDF second", u"INV-"_s, u"12"_s));
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF second"));
    }
};

QTEST_MAIN(InvoicePdfTest)
#include "tst_invoicepdf.moc"
