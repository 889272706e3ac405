#include "kit/controls/SoftBlur.h"
#include "kit/controls/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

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
};

QTEST_MAIN(SoftShadowTest)
#include "tst_softshadow.moc"
