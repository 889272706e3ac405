#include "platform/foundation/Logging.h"
#include "platform/icons/IconImageProvider.h"
#include "platform/icons/IconSet.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array allWeights {
    IconWeight::Regular, IconWeight::Duotone, IconWeight::Fill, IconWeight::Bold};

bool isTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// The smallest rectangle holding every pixel with any coverage.
QRect coveredRect(const QImage &image)
{
    QRect covered;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

} // namespace

class TestIconSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bundledSetHoldsTheProgramsIconsInEveryWeight()
    {
        const IconSet icons;
        for (const QString &name :
            {u"play"_s, u"pause"_s, u"timer"_s, u"x-circle"_s, u"magnifying-glass"_s}) {
            for (IconWeight weight : allWeights)
                QVERIFY2(icons.contains(name, weight), qPrintable(name + u' ' + iconWeightName(weight)));
        }
        QVERIFY(QFile::exists(IconSet::bundledRoot() + u"/LICENSE"_s));
    }

    void fourWeightsGiveFourDifferentImages()
    {
        const IconSet icons;
        QList<QImage> images;
        for (IconWeight weight : allWeights) {
            const QImage image = icons.image(u"timer"_s, weight, 48, Qt::black);
            QVERIFY(!isTransparent(image));
            for (const QImage &other : std::as_const(images))
                QVERIFY2(image != other, qPrintable(iconWeightName(weight)));
            images.append(image);
        }
    }

    void artworkIsFittedAndCentredNotStretched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("expected");
        // 64-pixel square: a 2:1 bar is 64 x 32 from row 16, a 1:4 bar 16 x 64 from column 24.
        QTest::addRow("wide") << u"wide-bar"_s << QRect(0, 16, 64, 32);
        QTest::addRow("tall") << u"tall-bar"_s << QRect(24, 0, 16, 64);
    }

    void artworkIsFittedAndCentredNotStretched()
    {
        QFETCH(QString, name);
        QFETCH(QRect, expected);
        const IconSet icons(QStringLiteral(ICON_ARTWORK_DIR));
        const QImage image = icons.image(name, IconWeight::Regular, 64, Qt::black);
        QCOMPARE(image.size(), QSize(64, 64));
        QCOMPARE(coveredRect(image), expected);
        const QPoint centre = expected.center();
        QCOMPARE(qAlpha(image.pixel(centre)), 255);
    }

    void onlyTheArtworksShapeIsPaintedInTheForeground_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("name");
        QTest::addColumn<IconWeight>("weight");
        QTest::addRow("red and blue artwork")
            << QStringLiteral(ICON_ARTWORK_DIR) << u"two-colours"_s << IconWeight::Regular;
        QTest::addRow("duotone") << IconSet::bundledRoot() << u"timer"_s << IconWeight::Duotone;
        QTest::addRow("fill") << IconSet::bundledRoot() << u"play"_s << IconWeight::Fill;
    }

    void onlyTheArtworksShapeIsPaintedInTheForeground()
    {
        QFETCH(QString, root);
        QFETCH(QString, name);
        QFETCH(IconWeight, weight);
        const QColor foreground(40, 160, 90);
        const QImage image
            = IconSet(root).image(name, weight, 40, foreground).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const int alpha = qAlpha(pixel);
                if (alpha == 255) {
                    ++opaque;
                    QCOMPARE(QColor(pixel), foreground);
                } else if (alpha >= 64) {
                    // Half-covered edges and the half-opaque parts keep their coverage, not their colour.
                    ++partial;
                    QVERIFY(std::abs(qRed(pixel) - foreground.red()) <= 4);
                    QVERIFY(std::abs(qGreen(pixel) - foreground.green()) <= 4);
                    QVERIFY(std::abs(qBlue(pixel) - foreground.blue()) <= 4);
                }
            }
        }
        QVERIFY(opaque > 0);
        QVERIFY(partial > 0);
    }

    void unknownOrEscapingNamesAreLoggedAndDrawnEmpty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("not in the set") << u"no-such-icon"_s;
        QTest::addRow("empty") << QString();
        QTest::addRow("a path, not a name") << u"../regular/wide-bar"_s;
    }

    void unknownOrEscapingNamesAreLoggedAndDrawnEmpty()
    {
        QFETCH(QString, name);
        LogCapture log;
        const IconSet icons(QStringLiteral(ICON_ARTWORK_DIR));
        const QImage image = icons.image(name, IconWeight::Regular, 20, Qt::black);
        QCOMPARE(image.size(), QSize(20, 20));
        QVERIFY(isTransparent(image));
        QVERIFY(log.contains(u"[IconSet] Unknown icon \""_s + name + u"\" in weight regular, drawn empty"_s));
    }

    void providerDrawsWhatItsSourceNames()
    {
        const QColor foreground(Qt::red);
        const QUrl source = IconImageProvider::source(u"x-circle"_s, IconWeight::Bold, foreground);
        QCOMPARE(source.scheme(), u"image"_s);
        QCOMPARE(source.host(), u"velto-icon"_s);

        IconImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(source.path().mid(1), &size, QSize(24, 24));
        QCOMPARE(size, QSize(24, 24));
        QCOMPARE(image, IconSet().image(u"x-circle"_s, IconWeight::Bold, 24, foreground));
        QVERIFY(!isTransparent(image));
    }

    void providerDrawsMalformedRequestsEmpty()
    {
        LogCapture log;
        IconImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(u"heavy/ffff0000/play"_s, &size, QSize(16, 16));
        QCOMPARE(size, QSize(16, 16));
        QVERIFY(isTransparent(image));
        QVERIFY(log.contains(
            u"[IconImageProvider] Malformed icon request \"heavy/ffff0000/play\", drawn empty"_s));
    }
};

QTEST_MAIN(TestIconSet)
#include "tst_iconset.moc"
