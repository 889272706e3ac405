#include "backend/signin/LoginBeamsBackground.h"

#include "backend/signin/SoftBlur.h"
#include "ui/shell/components/HexColor.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Scheme {
    std::array<const char *, 3> base;
    double beamOpacity;
    double glowOpacity;
    double upperShade;
    double lowerShade;
};

constexpr Scheme darkScheme {{"#071006", "#10210B", "#182A10"}, 0.22, 0.10, 0.28, 0.40};
constexpr Scheme lightScheme {{"#FBFFF5", "#EFF8E2", "#E5F2CF"}, 0.30, 0.26, 0.03, 0.08};
constexpr std::array<const char *, 5> beamColours {"#D9F99D", "#BEF264", "#A3E635", "#84CC16", "#65A30D"};

// The beams are drawn at a quarter of the size: they are blurred by 22 points or more, so
// nothing finer than that survives anyway, and the blur costs a sixteenth.
constexpr double beamScale = 0.25;

QColor hex(const char *text, double opacity = 1.0)
{
    QColor c = HexColor::fromHex(QString::fromLatin1(text), QColor(0x007AFF));
    c.setAlphaF(opacity);
    return c;
}

void paintBeams(QPainter &target, double t, double w, double h, const Scheme &scheme)
{
    const QSize small(std::max(1, int(std::ceil(w * beamScale))), std::max(1, int(std::ceil(h * beamScale))));
    QImage accumulated(small, QImage::Format_ARGB32_Premultiplied);
    accumulated.fill(Qt::transparent);
    double blurSquares = 0;
    for (int i = 0; i < 9; ++i) {
        const QColor c = hex(beamColours[i % 5], scheme.beamOpacity);
        const double b = 54 + 22 * (i % 3);
        const double x0 = LoginBeamsBackground::beamCentre(i, t, w);
        const double u = x0 - 0.18 * w;
        const double l = x0 + 0.2 * w;
        QPainterPath shape;
        shape.moveTo(u - b, -80);
        shape.lineTo(u + b, -80);
        shape.lineTo(l + 0.55 * b, h + 120);
        shape.lineTo(l - 0.55 * b, h + 120);
        shape.closeSubpath();
        QLinearGradient fill(u, -80, l, h + 120);
        fill.setColorAt(0, Qt::transparent);
        fill.setColorAt(0.5, c);
        fill.setColorAt(1, Qt::transparent);

        // Blur filters pile up on the context: beam i lies under the blurs of beams 0...i,
        // and Gaussian blurs in a row add up as the root of their summed squares.
        const double radius = 22 + 5 * (i % 4);
        blurSquares += radius * radius;
        QImage beam(small, QImage::Format_ARGB32_Premultiplied);
        beam.fill(Qt::transparent);
        {
            QPainter p(&beam);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(beamScale, beamScale);
            p.fillPath(shape, fill);
        }
        SoftBlur::blur(beam, std::sqrt(blurSquares) * beamScale);
        QPainter p(&accumulated);
        p.drawImage(0, 0, beam);
    }
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform);
    target.drawImage(QRectF(0, 0, small.width() / beamScale, small.height() / beamScale), accumulated);
    target.restore();
}

} // namespace

LoginBeamsBackground::LoginBeamsBackground(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    m_ticks.setInterval(1000 / 30);
    m_t = referenceSeconds(QDateTime::currentDateTimeUtc());
    connect(&m_ticks, &QTimer::timeout, this, [this] {
        m_t = referenceSeconds(QDateTime::currentDateTimeUtc());
        update();
    });
    m_ticks.start();
}

void LoginBeamsBackground::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
    Q_EMIT darkChanged();
}

void LoginBeamsBackground::setLiveTicksEnabled(bool enabled)
{
    if (m_liveTicksEnabled == enabled)
        return;
    m_liveTicksEnabled = enabled;
    if (enabled) {
        m_ticks.start();
        m_t = referenceSeconds(QDateTime::currentDateTimeUtc()); // jumps to the current phase
        update();
    } else {
        m_ticks.stop();
    }
    Q_EMIT liveTicksEnabledChanged();
}

double LoginBeamsBackground::referenceSeconds(const QDateTime &instant)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.msecsTo(instant) / 1000.0;
}

double LoginBeamsBackground::beamCentre(int index, double t, double width)
{
    const double speed = 0.32 + 0.035 * index;
    const double phase = 0.72 * index + t * speed;
    const double sway = 90 * ((std::sin(phase) + 1) / 2 - 0.5);
    return 0.125 * index * width + sway;
}

QImage LoginBeamsBackground::picture(double t, QSizeF size, bool dark)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Scheme &scheme = dark ? darkScheme : lightScheme;
    const double w = size.width();
    const double h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0.15 * w, 0, 0.9 * w, h);
    base.setColorAt(0, hex(scheme.base[0]));
    base.setColorAt(0.5, hex(scheme.base[1]));
    base.setColorAt(1, hex(scheme.base[2]));
    p.fillRect(QRectF(0, 0, w, h), base);

    paintBeams(p, t, w, h, scheme);

    QRadialGradient glow(QPointF(0.5 * w, 0.42 * h), 0.72 * std::max(w, h));
    const double start = 40 / (0.72 * std::max(w, h));
    glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, scheme.glowOpacity));
    glow.setColorAt(std::clamp(start, 0.0, 1.0), QColor::fromRgbF(1, 1, 1, scheme.glowOpacity));
    glow.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(0, 0, w, h), glow);

    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, scheme.upperShade));
    shade.setColorAt(0.5, Qt::transparent);
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, scheme.lowerShade));
    p.fillRect(QRectF(0, 0, w, h), shade);
    return image;
}

void LoginBeamsBackground::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    painter->drawImage(QPointF(0, 0), picture(m_t, size(), m_dark));
}
