// The PDF canvas read back with QtPdf: where texts, links and images land on the page, in PDF
// points with the origin at the lower-left corner.
#include "platform/pdf/PdfCanvas.h"
#include "platform/pdf/PdfFonts.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// The document `draw` makes on one page of `page` size.
template <typename Draw> QByteArray onePage(QSizeF page, Draw draw)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    PdfCanvas canvas(&buffer, page);
    draw(canvas);
    if (!canvas.finish())
        return {};
    return data;
}

/// The ink box of the page's text in PDF points: y is its lower edge.
QRectF textBox(const QByteArray &data, QSizeF page)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    const QRectF box = document.getAllText(0).boundingRectangle();
    return QRectF(box.x(), page.height() - box.bottom(), box.width(), box.height());
}

} // namespace

class PdfCanvasTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A line placed by its baseline sits on it, its left end, right end or centre at x; a line
    // placed by its top hangs one ascent below it. "HIH" has no descender, so its ink box starts
    // at the baseline and spans about the line's width.
    void textLandsWhereItIsPlaced_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("byTop");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("y");
        QTest::addRow("letter, left on a baseline")
            << PdfCanvas::letter << int(Qt::AlignLeft) << false << 100.0 << 500.0;
        QTest::addRow("a4, left on a baseline")
            << PdfCanvas::a4 << int(Qt::AlignLeft) << false << 56.0 << 785.5;
        QTest::addRow("a4, right-aligned") << PdfCanvas::a4 << int(Qt::AlignRight) << false << 539.0 << 700.0;
        QTest::addRow("a4, centred") << PdfCanvas::a4 << int(Qt::AlignHCenter) << false << 297.5 << 26.0;
        QTest::addRow("letter, by its top")
            << PdfCanvas::letter << int(Qt::AlignLeft) << true << 72.0 << 720.0;
    }
    void textLandsWhereItIsPlaced()
    {
        QFETCH(QSizeF, page);
        QFETCH(int, align);
        QFETCH(bool, byTop);
        QFETCH(qreal, x);
        QFETCH(qreal, y);
        const QFont font = PdfFonts::font(PdfFonts::Face::Sans, 20);
        const QString text = u"HIH"_s;
        const qreal width = PdfCanvas::textWidth(text, font);
        const QByteArray data = onePage(page, [&](PdfCanvas &canvas) {
            if (byTop)
                canvas.drawText(text, x, y, font, Qt::black);
            else
                QCOMPARE(canvas.drawTextAtBaseline(text, x, y, font, Qt::black, Qt::Alignment(align)), width);
        });
        QVERIFY(!data.isEmpty());
        const QRectF box = textBox(data, page);
        const qreal baseline = byTop ? y - PdfCanvas::ascent(font) : y;
        const qreal left = align == Qt::AlignRight ? x - width
            : align == Qt::AlignHCenter            ? x - width / 2
                                                   : x;
        const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 2; };
        QVERIFY2(near(box.y(), baseline),
            qPrintable(u"box %1,%2 %3x%4, baseline %5"_s.arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height())
                           .arg(baseline)));
        QVERIFY2(near(box.left(), left) && near(box.right(), left + width),
            qPrintable(u"box from %1 to %2, line from %3 to %4"_s.arg(box.left())
                           .arg(box.right())
                           .arg(left)
                           .arg(left + width)));
    }

    // The link annotation covers exactly the rectangle asked for, on either page size.
    void aLinkCoversItsRectangle()
    {
        const QRectF rect(345, 700.5, 194, 44);
        const QString url = u"https://pay.example/invoice/1?a=b"_s;
        const QByteArray data = onePage(PdfCanvas::a4,
            [&](PdfCanvas &canvas) { canvas.addLink(rect, url, PdfFonts::font(PdfFonts::Face::Sans, 10)); });
        QVERIFY(data.contains((u"/URI ("_s + url + u")"_s).toLatin1()));
        const QRegularExpressionMatch match
            = QRegularExpression(u"/Rect \\[([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\]"_s)
                  .match(QString::fromLatin1(data));
        QVERIFY(match.hasMatch());
        const QRectF found = QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
            QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))
                                 .normalized();
        QVERIFY2(qAbs(found.left() - rect.left()) < 0.5 && qAbs(found.right() - rect.right()) < 0.5
                && qAbs(found.top() - rect.top()) < 0.5 && qAbs(found.bottom() - rect.bottom()) < 0.5,
            qPrintable(match.captured(0)));
    }

    // An image fills its rectangle and nothing else: rendered back, the page is red inside the
    // rectangle and not around it.
    void anImageFillsItsRectangle()
    {
        QImage image(24, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QRectF rect(100, 600, 120, 40);
        const QByteArray data
            = onePage(PdfCanvas::a4, [&](PdfCanvas &canvas) { canvas.drawImage(image, rect); });
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // One pixel per point; image y grows downwards from the page's top.
        const QImage page = document.render(0, QSize(595, 842));
        const auto at = [&](qreal x, qreal y) { return page.pixelColor(int(x), int(842 - y)); };
        // The rasteriser may round a channel by one.
        const auto red = [](const QColor &c) { return c.red() > 240 && c.green() < 16 && c.blue() < 16; };
        QVERIFY(red(at(rect.center().x(), rect.center().y())));
        QVERIFY(red(at(rect.left() + 2, rect.bottom() - 2)));
        QVERIFY(red(at(rect.right() - 2, rect.top() + 2)));
        QVERIFY(!red(at(rect.left() - 3, rect.center().y())));
        QVERIFY(!red(at(rect.center().x(), rect.top() - 3)));
        QVERIFY(!red(at(rect.center().x(), rect.bottom() + 3)));
    }
};

QTEST_MAIN(PdfCanvasTest)
#include "tst_pdfcanvas.moc"
