#include "kit/controls/SoftBlur.h"
#include "kit/controls/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGNinePatchNode>
#include <QSGTexture>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// A texture that is only a place in an atlas, for laying out geometry.
class AtlasPlace : public QSGTexture {
public:
    qint64 comparisonKey() const override { return 1; }
    QSize textureSize() const override { return {250, 250}; }
    bool hasAlphaChannel() const override { return true; }
    bool hasMipmaps() const override { return false; }
    QRectF normalizedTextureSubRect() const override { return {0.25, 0.5, 0.25, 0.125}; }
};

/// The texture coordinate Qt's nine-patch gives the point: linear within each of its cells.
QPointF ninePatchTextureAt(const QSGGeometry &ninePatch, QPointF point)
{
    const QSGGeometry::TexturedPoint2D *v = ninePatch.vertexDataAsTexturedPoint2D();
    const auto along = [](const float *p, const float *t, int stride, double at) {
        for (int i = 0; i < 3; ++i) {
            const double from = p[i * stride], to = p[(i + 1) * stride];
            if (at <= to || i == 2)
                return to > from
                    ? t[i * stride] + (at - from) * (t[(i + 1) * stride] - t[i * stride]) / (to - from)
                    : double(t[i * stride]);
        }
        return 0.0;
    };
    const int step = sizeof(QSGGeometry::TexturedPoint2D) / sizeof(float);
    return {along(&v[0].x, &v[0].tx, step, point.x()), along(&v[0].y, &v[0].ty, 4 * step, point.y())};
}

} // namespace

/// The shadow under cards: a stretched picture of one blurred shape.
class SoftShadowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The stretched picture draws what one blur of the whole shape draws, for a card and for a
    // shape too small to stretch.
    void aShadowLooksLikeTheBlurOfTheWholeShape_data()
    {
        QTest::addColumn<QSize>("shape");
        QTest::addRow("card") << QSize(360, 220);
        QTest::addRow("small") << QSize(40, 30);
    }

    void aShadowLooksLikeTheBlurOfTheWholeShape()
    {
        QFETCH(QSize, shape);
        const double blur = 12, radius = 10, offsetY = 6;
        QQuickWindow window;
        window.setColor(Qt::white); // a grab is opaque: the shadow darkens white by its alpha
        auto *shadow = new SoftShadow(window.contentItem());
        shadow->setProperty("color", QColor(0, 0, 0, 160));
        shadow->setProperty("cornerRadius", radius);
        shadow->setProperty("blur", blur);
        shadow->setProperty("offsetY", offsetY);
        const double margin = shadow->margin();
        shadow->setSize(QSizeF(shape) + QSizeF(2 * margin, 2 * margin));
        window.resize(shadow->size().toSize());
        const QImage drawn = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        QImage whole(window.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(margin, margin + offsetY), QSizeF(shape)), radius, radius);
            painter.fillPath(path, QColor(0, 0, 0, 160));
        }
        SoftBlur::blur(whole, blur);
        QCOMPARE(drawn.size(), whole.size());
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(worst, std::abs(255 - qRed(drawn.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
        }
        QVERIFY2(worst <= 4, qPrintable(u"alpha differs by %1"_s.arg(worst)));
    }

    // Drawn as triangles for GL, the shadow samples its picture where Qt's nine-patch would, and
    // leaves out exactly what opaque items above it cover.
    void theFrameIsTheNinePatchLessWhatIsCovered_data()
    {
        QTest::addColumn<double>("padding");
        QTest::addColumn<QList<QRectF>>("covered");
        QTest::addColumn<double>("coveredArea");
        QTest::addRow("nothing covered") << 60.0 << QList<QRectF> {} << 0.0;
        QTest::addRow("a card's two opaque rectangles")
            << 60.0 << QList<QRectF> {{40, 50, 340, 240}, {50, 40, 320, 260}} << 88000.0;
        QTest::addRow("covered past the edge") << 60.0 << QList<QRectF> {{0, 0, 200, 500}} << 57000.0;
        QTest::addRow("a shape too small to stretch") << 0.0 << QList<QRectF> {{100, 100, 50, 50}} << 2500.0;
    }

    void theFrameIsTheNinePatchLessWhatIsCovered()
    {
        QFETCH(double, padding);
        QFETCH(QList<QRectF>, covered);
        QFETCH(double, coveredArea);
        const QRectF bounds(10, 20, 400, 300);
        AtlasPlace texture;
        QSGGeometry ninePatch(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        QSGNinePatchNode::rebuildGeometry(
            &texture, &ninePatch, QVector4D(padding, padding, padding, padding), bounds, 1);
        if (ninePatch.vertexCount() == 4) {
            // Qt lays a shape without borders out as one rectangle: as a grid, its lines repeat.
            const QRectF place = texture.normalizedTextureSubRect();
            ninePatch.allocate(16, 0);
            QSGGeometry::TexturedPoint2D *v = ninePatch.vertexDataAsTexturedPoint2D();
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x)
                    (v++)->set(float(x < 2 ? bounds.left() : bounds.right()),
                        float(y < 2 ? bounds.top() : bounds.bottom()),
                        float(x < 2 ? place.left() : place.right()),
                        float(y < 2 ? place.top() : place.bottom()));
            }
        }

        QSGGeometry frame(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0, 0);
        SoftShadow::frameGeometry(
            &frame, bounds, padding, texture.normalizedTextureSubRect(), texture.textureSize(), covered);
        const QSGGeometry::TexturedPoint2D *v = frame.vertexDataAsTexturedPoint2D();
        for (int i = 0; i < frame.vertexCount(); ++i) {
            const QPointF expected = ninePatchTextureAt(ninePatch, {v[i].x, v[i].y});
            QVERIFY2(std::abs(v[i].tx - expected.x()) < 1e-6 && std::abs(v[i].ty - expected.y()) < 1e-6,
                qPrintable(u"texture coordinate at %1, %2"_s.arg(v[i].x).arg(v[i].y)));
        }
        double area = 0;
        const quint16 *index = frame.indexDataAsUShort();
        QCOMPARE(frame.indexCount() % 3, 0);
        for (int i = 0; i < frame.indexCount(); i += 3) {
            const auto &a = v[index[i]], &b = v[index[i + 1]], &c = v[index[i + 2]];
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            const QPointF centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
            QVERIFY(bounds.contains(centre));
            QVERIFY(std::none_of(
                covered.begin(), covered.end(), [&](const QRectF &r) { return r.contains(centre); }));
        }
        QCOMPARE(area, bounds.width() * bounds.height() - coveredArea);
    }
};

QTEST_MAIN(SoftShadowTest)
#include "tst_softshadow.moc"
